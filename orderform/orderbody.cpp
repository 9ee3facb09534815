/*
 * Turns an order into the body of the form post. BuildOrderBody appends the fields in a fixed
 * order and passes each value through FormUrlEncode, so a '&' or '=' typed by the user cannot
 * split a field.
 */
#include "orderform/orderbody.h"

#include "engine/storage/textcodec.h"

QByteArray FormUrlEncode(const QString &value)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = TextCodec::toWindows1250(value);
    QByteArray encoded;
    // Room for the worst case, in which each byte becomes three.
    encoded.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        // Made unsigned first: where char is signed, a byte such as 0xB3 (ł) would give a negative
        // index into hex. It comes out as %B3.
        const auto byte = static_cast<unsigned char>(ch);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || byte == '*' || byte == '-' || byte == '.' ||
            byte == '_';
        if (plain) {
            encoded.append(ch);
        } else if (byte == ' ') {
            encoded.append('+');
        } else {
            encoded.append('%');
            encoded.append(hex[byte >> 4]);
            encoded.append(hex[byte & 0x0F]);
        }
    }
    return encoded;
}

QByteArray BuildOrderBody(const OrderFields &order)
{
    QByteArray body = "org=zam09";
    const auto field = [&body](const char *name, const QString &value) {
        body.append('&');
        body.append(name);
        body.append('=');
        body.append(FormUrlEncode(value));
    };
    field("nazwisko", order.nazwisko);
    field("firma", order.firma);
    field("adres", order.adres);
    field("miasto", order.miasto);
    field("telefon", order.telefon);
    field("mail", order.mail);
    field("nip", order.nip);
    field("metoda", order.metoda);
    for (const OrderFields::Row &row : order.rows) {
        // The index is the row's number in the window, not its place in the list: ordering rows 1
        // and 4 sends [1] and [4].
        const QByteArray index = '[' + QByteArray::number(row.number) + ']';
        body.append("&ilosc" + index + '=' + FormUrlEncode(QString::number(row.quantity)));
        body.append("&towar" + index + '=' + FormUrlEncode(row.productName));
        body.append("&cena" + index + '=' + FormUrlEncode(row.cena));
    }
    field("razem", order.razem);
    return body;
}
