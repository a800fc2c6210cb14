// The page's sound: the game's effects through Web Audio, and the View menu's Sound switch kept in
// the browser's storage. The game's code names the effects when it loads and asks for one at each
// cue; which cue sounds when is the game's, not this file's.
"use strict";

(() => {
  // The switch is the settings' Sound key, kept by the game's own code; until the game has loaded
  // it is on, as a first visit's is.
  let game = null;

  const sound = {
    on: true,
    names: [],
    decoded: 0, // effects ready to play
    asked: 0, // cues the game gave
    // Each buffer started: the effect, the game's ticks run before the one that gave it, the context's time.
    started: [],
    unlocked: false, // the player's gesture let the sound out (it may rest since)
  };
  window.zumbraxSound = sound;

  let context = null;
  let output = null;
  let analyser = null;
  const buffers = [];

  // Made at once, so the effects decode while the page starts; the browser keeps it suspended
  // until the player's first gesture unless its autoplay rules allow sound from the start.
  function audio() {
    if (context) return context;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return null;
    context = new Context();
    context.addEventListener("statechange", heard);
    heard();
    analyser = context.createAnalyser();
    analyser.fftSize = 2048;
    output = context.createGain();
    output.connect(analyser);
    analyser.connect(context.destination);
    return context;
  }

  async function decode(index, name) {
    const response = await fetch(`sounds/${name}.wav`);
    if (!response.ok) throw new Error(`sounds/${name}.wav: ${response.status}`);
    buffers[index] = withTail(await context.decodeAudioData(await response.arrayBuffer()));
    sound.decoded += 1;
  }

  // The effect and a short silence after it: once a source has played that out, what the effect
  // sounded has left the output, and the context may rest at once, with no timer of its own.
  const TAIL_MS = 60;

  function withTail(effect) {
    const padded = context.createBuffer(effect.numberOfChannels,
      effect.length + Math.ceil((effect.sampleRate * TAIL_MS) / 1000), effect.sampleRate);
    for (let c = 0; c < effect.numberOfChannels; ++c) padded.copyToChannel(effect.getChannelData(c), c);
    return padded;
  }

  // The game's call as it loads: the effect of each cue, in the cues' order.
  sound.load = (names) => {
    sound.names = names;
    if (!audio()) return;
    names.forEach((name, i) => decode(i, name).catch((error) => console.warn(`no sound ${name}: ${error}`)));
  };

  // The game's call at a cue. An effect not decoded yet, or a context the browser still holds
  // suspended, stays silent rather than sounding late.
  sound.play = (index, tick) => {
    sound.asked += 1;
    if (!sound.on || !context || !sound.unlocked || context.state === "closed" || !buffers[index]) return;
    // A rest asked for and not yet taken would swallow the effect: the wake goes after it.
    if (resting || context.state === "suspended") {
      resting = false;
      context.resume().catch(() => {});
    }
    const source = context.createBufferSource();
    source.buffer = buffers[index];
    source.connect(output);
    source.onended = () => {
      sounding -= 1;
      if (sounding === 0) restSoon();
    };
    sounding += 1;
    clearTimeout(restTimer);
    restTimer = 0;
    source.start();
    sound.started.push({ name: sound.names[index], tick, time: context.currentTime });
  };

  // A running context costs the audio thread its work even in silence, every few milliseconds:
  // it rests from the moment the last effect has been heard out until the next one, which wakes
  // it in about two milliseconds. Once the player let the sound out, no gesture is needed again.
  let sounding = 0;
  let restTimer = 0;
  let resting = false;

  function rest() {
    restTimer = 0;
    if (sounding !== 0 || context.state !== "running") return;
    resting = true;
    context.suspend().catch(() => {});
  }

  // An output that holds more than the effects' tail (a wireless headset) is waited for.
  function restSoon() {
    clearTimeout(restTimer);
    const owed = 1000 * ((context.baseLatency || 0) + (context.outputLatency || 0)) - TAIL_MS;
    if (owed > 0) restTimer = setTimeout(rest, owed);
    else rest();
  }

  // Told until the player's gesture lets the sound out; each later change of state would be a task.
  function heard() {
    if (context.state !== "running" || sound.unlocked) return;
    sound.unlocked = true;
    context.removeEventListener("statechange", heard);
    if (sounding === 0) rest();
  }

  // The loudest sample going out now, 0 to 1.
  sound.level = () => {
    if (!analyser) return 0;
    const samples = new Float32Array(analyser.fftSize);
    analyser.getFloatTimeDomainData(samples);
    return samples.reduce((m, s) => Math.max(m, Math.abs(s)), 0);
  };

  function showSwitch() {
    const item = document.getElementById("sound-item");
    if (item) item.setAttribute("aria-checked", String(sound.on));
  }

  sound.toggle = () => {
    sound.on = !sound.on;
    if (game) game.ccall("web_keep_sound", null, ["number"], [sound.on ? 1 : 0]);
    showSwitch();
  };

  // The game's module once it runs: the stored switch is taken from it.
  sound.attach = (module) => {
    game = module;
    sound.on = game.ccall("web_stored_sound", "number", [], []) !== 0;
    showSwitch();
  };

  // The autoplay rules let a page's sound start only from a gesture of the player's, and a touch
  // counts as one only as it ends: on pointerdown the context would stay suspended.
  function resume() {
    if (context && !sound.unlocked && context.state === "suspended") context.resume().catch(() => {});
  }
  for (const type of ["keydown", "pointerup", "touchend", "click"]) window.addEventListener(type, resume, true);
  sound.state = () => (context ? context.state : "none");

  // The switch is the game's Sound command (its menu item and keys); the page's script calls toggle.
  document.addEventListener("DOMContentLoaded", showSwitch);
})();
