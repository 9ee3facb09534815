#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The order as it goes to the order endpoint.
struct OrderFields
{
    QString nazwisko;
    QString firma;
    QString adres;
    QString miasto;
    QString telefon;
    QString mail;
    QString nip;
    QString metoda;

    struct Row
    {
        int number = 0; // 1..9
        int quantity = 0;
        QString productName;
        QString cena;
    };
    QList<Row> rows; // only the ordered rows, in row order
    QString razem;
};

// One value as application/x-www-form-urlencoded requires, taken as windows-1250 bytes: ASCII
// letters, digits and "*-._" stay, a blank becomes '+', every other byte is written %XX.
QByteArray FormUrlEncode(const QString &value);

// "org=zam09&nazwisko=...&razem=..." with every value encoded and the names as they stand.
QByteArray BuildOrderBody(const OrderFields &order);
