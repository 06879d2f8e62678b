// Injected into the program's HTML dialogs: the page never starts the browser's context menu
// (a right press then stays a plain press, which picture buttons take as a click).
(function () {
  'use strict';
  document.addEventListener('contextmenu', function (event) {
    event.preventDefault();
  }, true);
})();
