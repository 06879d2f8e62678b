// Injected into every frame of the program's pages at document start, in the page's own world.
// A form's submit() and window.open from script raise no event the launcher's world could catch:
// here, where the page's scripts call them, a command among them is handed over to it as an event
// on this frame's document (app_commands.js). The relay carries text only; what may command the
// launcher is decided in the launcher's world, which the page cannot reach.
(function () {
  'use strict';
  function isCommand(text) {
    return typeof text === 'string' && text.startsWith('app:');
  }
  function relay(url) {
    document.dispatchEvent(new CustomEvent('ylcs-app-command', { detail: url }));
  }

  // submit() from script skips the submit event.
  const submit = HTMLFormElement.prototype.submit;
  HTMLFormElement.prototype.submit = function () {
    const target = this.getAttribute('action');
    if (isCommand(target)) {
      relay(target);
      return;
    }
    return submit.apply(this, arguments);
  };

  const open = window.open;
  window.open = function (url) {
    if (isCommand(String(url))) {
      relay(String(url));
      return null;
    }
    return open.apply(this, arguments);
  };
})();
