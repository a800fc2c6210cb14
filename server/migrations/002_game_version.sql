-- The program that recorded a game, as its file names it (none in format 1): the hall compares
-- rules, not versions, but an operator wants to know which versions its players run.
ALTER TABLE entries ADD COLUMN game_version text;
