# The effects sfxgen writes, one for each cue of game/cues.h, by the cue's name.
set(ZUMBRAX_SOUND_NAMES pill go crash timeout bonus clear extralife hurry second gameover hiscore)
set(ZUMBRAX_SOUNDS_DIR ${CMAKE_CURRENT_LIST_DIR})
