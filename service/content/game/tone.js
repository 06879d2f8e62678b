// A steady tone from the sources the query names, so that whether a tab is heard can be
// measured: 440 Hz from Web Audio, 660 Hz from the <audio> element.
(function () {
  'use strict';

  const source = new URLSearchParams(location.search).get('source') || 'both';
  const wanted = { webaudio: source !== 'audio', audio: source !== 'webaudio' };
  const playing = { webaudio: false, audio: false };
  const label = document.getElementById('sound');

  function report() {
    const all = (!wanted.webaudio || playing.webaudio) && (!wanted.audio || playing.audio);
    document.title = all ? '云岭试音 · 播放中' : '云岭试音';
    label.textContent = all ? '♪ 播放中' : '点击画面开启声音';
  }

  let context = null;
  function startWebAudio() {
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) return;
    if (!context) {
      context = new AudioContextClass();
      const oscillator = context.createOscillator();
      const gain = context.createGain();
      oscillator.frequency.value = 440;
      gain.gain.value = 0.4;
      oscillator.connect(gain).connect(context.destination);
      oscillator.start();
      context.onstatechange = function () {
        playing.webaudio = context.state === 'running';
        report();
      };
    }
    if (context.state !== 'running') context.resume().catch(function () {});
    playing.webaudio = context.state === 'running';
  }

  const element = document.getElementById('tone');
  element.addEventListener('playing', function () { playing.audio = true; report(); });
  element.addEventListener('pause', function () { playing.audio = false; report(); });
  function startAudioElement() {
    element.play().catch(function () {});
  }

  function start() {
    if (wanted.webaudio) startWebAudio();
    if (wanted.audio) startAudioElement();
    report();
  }
  window.addEventListener('mousedown', start);
  window.addEventListener('keydown', start);
  start();
  // Standing in for a game page, it tells the service it listens as a game page does.
  const who = new URLSearchParams(location.search).get('account') || '游客';
  fetch('/game/input?' + new URLSearchParams({ who: who, type: 'ready', key: '' }).toString(),
        { cache: 'no-store', keepalive: true }).catch(function () {});
})();
