#pragma once
// The two ways the application reaches outside itself: the network and the desktop's URL
// opener (the user's browser). Both are replaceable, so that tests send no request and
// open no browser.
#include <functional>

class QNetworkAccessManager;
class QUrl;

// The process's network access; a plain manager, made on first use, until another is
// installed. Main thread only.
QNetworkAccessManager& NetworkAccess();
// Not owned; null goes back to the plain one. Answers the one installed before (null for
// the plain one).
QNetworkAccessManager* SetNetworkAccess(QNetworkAccessManager* manager);

using UrlOpener = std::function<bool(const QUrl&)>;
// Hands the address to the desktop's URL opener (never a shell); false when it failed.
bool OpenUrl(const QUrl& url);
// An empty function goes back to the desktop's opener. Answers the one installed before.
UrlOpener SetUrlOpener(UrlOpener opener);
