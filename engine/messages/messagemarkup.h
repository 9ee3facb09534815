#pragma once

#include <QString>

// The message markup of the panel ("<color=clRed>", "<b>", "</b>", "<br>",
// "<link=parameter>caption</link>") as rich text for a label: colours as spans, links as blue
// anchors whose href is the link's parameter. Any other text, including a "<" that starts no
// known tag, is shown as typed. The result is always well-formed, whatever the input.
QString MessageMarkupToHtml(const QString &markup);

// The colour of a colour name of the markup ("clRed" -> "#ff0000"); empty when unknown.
QString MarkupColour(QStringView name);
