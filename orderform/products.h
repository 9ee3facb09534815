#pragma once

#include <QString>
#include <QStringList>

// The nine products of the order form.
namespace OrderProducts {

constexpr int Count = 9;
// Row 3 alone is paid by a pro-forma invoice.
constexpr int ProFormaRow = 3;

// Net price of row 1..9 as written in the window ("130,00").
QString netPrice(int row);
// Product names of rows 1..9, shipped with the library (windows-1250, one a line).
QStringList names();

} // namespace OrderProducts
