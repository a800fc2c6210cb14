-- Players own their names by a key whose hash alone is kept.
CREATE TABLE players (
  name text PRIMARY KEY,
  key_hash text NOT NULL,
  created_at timestamptz NOT NULL DEFAULT now()
);

-- One row per ranked game. A ticket is used by one game only; the same game (the same path of the
-- snake) is ranked once, under one name.
CREATE TABLE entries (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  mazes text NOT NULL,
  name text NOT NULL REFERENCES players (name),
  score integer NOT NULL CHECK (score > 0),
  level integer NOT NULL CHECK (level >= 1),
  ticks bigint NOT NULL,
  over boolean NOT NULL,
  timed boolean NOT NULL,
  format integer NOT NULL,
  ticket text UNIQUE,
  file_digest text NOT NULL,
  game_digest text NOT NULL UNIQUE,
  created_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX entries_rank ON entries (mazes, timed, score DESC, id);
CREATE INDEX entries_player ON entries (mazes, name, timed, score DESC, id);
CREATE INDEX entries_file ON entries (file_digest);

-- The files, apart, so that reading the hall never reads them.
CREATE TABLE replays (
  entry_id bigint PRIMARY KEY REFERENCES entries (id),
  body text NOT NULL
);

-- What every server of the hall shares: the key that signs tickets.
CREATE TABLE hall_settings (
  name text PRIMARY KEY,
  value text NOT NULL
);
