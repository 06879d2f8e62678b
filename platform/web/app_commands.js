// Injected into every frame of the program's pages at document start, in the launcher's own
// script world: the page's scripts share the document with it but not its variables, and cannot
// reach the launcher's message handler, which lives in this world alone.
//
// Addresses whose raw text begins with "app:" are commands for the launcher, not navigations:
// WebKit would refuse most of them as URLs ("|" may not stand in a host), so the raw text is
// handed to the launcher as it stands in the page. Caught here: links (a, area) and forms
// submitted by the player or by requestSubmit() (a submit button's formaction too). A form's
// submit() and window.open skip every event: the page's own world hands those over through the
// relay event (app_command_relay.js). An assignment to location cannot be caught: the engine
// parses it first.
//
// Each command goes with what this frame is (its address, its origin, the origins of the frames
// around it), read from this world, where the page cannot change them: the launcher carries a
// command out only when every one of them is the portal's. The frame also reports itself once at
// its start, so the launcher knows which frames of other hosts the page holds.
(function () {
  'use strict';
  const host = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ylcsHost;
  if (!host) return;

  function frameReport(kind) {
    const ancestors = location.ancestorOrigins ? Array.from(location.ancestorOrigins, String) : [];
    return { kind: kind, address: String(location.href), origin: String(self.origin), ancestors: ancestors };
  }

  host.postMessage(frameReport('frame'));

  function isCommand(text) {
    return typeof text === 'string' && text.startsWith('app:');
  }
  function send(url) {
    const message = frameReport('app');
    message.url = String(url);
    host.postMessage(message);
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

  // submit() and window.open of a command, handed over by the page's world. Only this frame's
  // document carries the event: a frame of another host cannot reach it, and what arrives here is
  // judged as this frame's own command.
  document.addEventListener('ylcs-app-command', function (event) {
    if (isCommand(event.detail)) send(event.detail);
  }, true);
})();
