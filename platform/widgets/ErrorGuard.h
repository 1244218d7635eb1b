#pragma once
#include <functional>

class Exception;

// Runs one operation started from the event loop (a handler, an action). No exception
// crosses Qt's event loop: an Exception is shown through the UI service's error box and
// ends the operation; an EAbort ends it silently. Returns true when it ran to the end.
bool Guarded(const std::function<void()>& operation);

// Inside a catch block: shows the exception being handled as Guarded does (an EAbort shows
// nothing); any other kind goes on.
void ShowCurrentError();

// The application's answer to an error it can do more about than show (ask whether to reload
// what another program changed, and do so): true when it has dealt with the error.
void SetErrorRemedy(std::function<bool(const Exception&)> remedy);
// Runs the installed answer; false when there is none or it passed the error on.
bool OfferRemedy(const Exception& error);
