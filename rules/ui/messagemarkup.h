#pragma once

#include <QString>

// The message markup ("<color=clRed>", "<b>", "</b>", "<br>", "<link=P>caption</link>") as
// HTML for a rich-text label; everything else is shown as plain text. A colour holds until the
// next one; links keep their parameter as the address.
QString MessageMarkupToHtml(const QString &markup);
