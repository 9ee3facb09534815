#pragma once

// A request to the maker's server as the order form and the updater both send it: their user
// agent, the accepted types of the old HTTP component, and nothing from any cache on the way.

#include <QByteArray>
#include <QNetworkRequest>

class QUrl;

QNetworkRequest MakerRequest(const QUrl &url, const QByteArray &userAgent);
