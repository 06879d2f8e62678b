// Injected into every frame of the program's pages at document start, in the page's own world.
// Addresses whose raw text begins with "app:" are commands for the launcher, not navigations:
// WebKit would refuse most of them as URLs ("|" may not stand in a host), so the raw text is
// handed to the launcher as it stands in the page. Caught here: links (a, area), forms submitted
// by the player or by script (submit() and requestSubmit(), a submit button's formaction) and
// window.open. An assignment to location cannot be caught: the engine parses it first.
(function () {
  'use strict';
  const host = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ylcsHost;
  if (!host) return;

  function isCommand(text) {
    return typeof text === 'string' && text.startsWith('app:');
  }
  function send(url) {
    host.postMessage({ kind: 'app', url: String(url) });
  }

  document.addEventListener('click', function (event) {
    if (event.defaultPrevented) return;
    for (let node = event.target; node; node = node.parentNode) {
      if (node.nodeType === Node.ELEMENT_NODE && (node.tagName === 'A' || node.tagName === 'AREA') &&
          node.hasAttribute('href')) {
        const href = node.getAttribute('href');
        if (isCommand(href)) {
          event.preventDefault();
          send(href);
        }
        return;
      }
    }
  }, true);

  // The address a form goes to: its submit button's formaction, else its own action.
  function formTarget(form, submitter) {
    if (submitter && submitter.hasAttribute && submitter.hasAttribute('formaction')) {
      return submitter.getAttribute('formaction');
    }
    return form.getAttribute ? form.getAttribute('action') : null;
  }

  // The player's submissions and requestSubmit() come as submit events; a page's handler that
  // cancels the submission (checking the form, say) has its way.
  window.addEventListener('submit', function (event) {
    const target = formTarget(event.target, event.submitter);
    if (event.defaultPrevented || !isCommand(target)) return;
    event.preventDefault();
    send(target);
  }, false);

  // submit() from script skips the submit event.
  const submit = HTMLFormElement.prototype.submit;
  HTMLFormElement.prototype.submit = function () {
    const target = formTarget(this, null);
    if (isCommand(target)) {
      send(target);
      return;
    }
    return submit.apply(this, arguments);
  };

  const open = window.open;
  window.open = function (url) {
    if (isCommand(String(url))) {
      send(String(url));
      return null;
    }
    return open.apply(this, arguments);
  };
})();
