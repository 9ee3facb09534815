/*
 * Drives the order window TForm1 as a user would, with simulated keys and clicks, and checks its
 * captions, sums, countdown, the HTTP request it sends and the messages it shows. Messages go to a
 * recorder instead of a box, and orders go to small servers on 127.0.0.1. These servers live in
 * the test's own thread, so they work from the event loop that runs while the click on the send
 * button is still being handled; their callbacks can therefore look at the window in the middle of
 * a send. Leaving the window needs an ended countdown, which stopCountdown() brings about without
 * waiting.
 */
#include "desktop/editor/klvedit.h"
#include "engine/forms/amount.h"
#include "engine/storage/textcodec.h"
#include "orderform/orderbody.h"
#include "orderform/orderwindow.h"
#include "orderform/upleasewait.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

namespace {

// Compared whole with what TForm1 hands to showMessage(), so even the order of "\n\r" counts.
const QString ThankYou = QStringLiteral(
    "Dziękujemy za złożenie zamówienia.\n\rSkontaktujemy się z Państwem telefonicznie w celu "
    "weryfikacji zamówienia.");
// One text covers a refused connection, a time-out, a reply without the marker and an unusable
// address.
const QString Failure = QStringLiteral(
    "Operacja nie powiodła się, sprawdź czy jesteś połączony z internetem lub zadzwoń pod nasz "
    "numer telefonu.");
// Has letters outside ASCII and CRLF line ends, so that both the decoding and the change to plain
// line feeds can be seen in the text area.
const QString SampleText = QStringLiteral("Oferta programów\r\nŻółć gęślą jaźń\r\n");

// Stands in for the message box and returns at once, so a send is not held up by a box waiting for
// a click. The callback runs while TForm1 is still inside its send, which lets a test see the
// state of the windows at that moment.
struct RecordingMessages final : OrderFormMessages
{
    void showMessage(QWidget *, const QString &text) override
    {
        texts.append(text);
        // Calling an empty std::function would throw, and many tests set no callback.
        if (onMessage)
            onMessage();
    }
    QStringList texts;
    std::function<void()> onMessage;
};

// One HTTP request as the server saw it.
struct ReceivedRequest
{
    QByteArray method;
    QByteArray path;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

// A small HTTP/1.1 server on 127.0.0.1 that answers every request with a fixed body.
class OrderServer : public QTcpServer
{
public:
    OrderServer()
    {
        // One signal may stand for several waiting connections, so the loop takes them until
        // nextPendingConnection() returns null.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
                // A socket is a child of the server and would otherwise live as long as the server
                // does.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    // Useful only after listen(), which picks the port.
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/zamow").arg(serverPort())); }

    // The default holds the marker "KLV" that TForm1 takes as success; tests replace it to change
    // the outcome.
    QByteArray replyBody = "KLV";
    // Runs after the request has been recorded and before the reply is written, so the client is
    // still waiting.
    std::function<void()> onRequest;
    QList<ReceivedRequest> requests;

private:
    // Called for each piece of data that arrives. It adds the piece to the socket's buffer and
    // returns until the headers and the whole body are there; only then is the request recorded
    // and answered, once.
    void readFrom(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer.append(socket->readAll());
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        ReceivedRequest request;
        // Splitting at '\n' leaves a '\r' at the end of each line, which trimmed() removes below.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        // value() gives an empty array for a part that is not there, where at() would assert.
        const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
        request.method = start.value(0);
        request.path = start.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
        }
        // Without the header the empty value converts to 0, and the request counts as having no
        // body.
        const qsizetype length = request.headers.value("content-length").toLongLong();
        // The 4 is the length of the blank line "\r\n\r\n". With headers ending at 200 and a
        // length of 50, the request is whole at 254 bytes; with fewer, the next readyRead goes on.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        // buffer refers into this hash and must not be used after this line; the request already
        // holds its own copies.
        m_buffers.remove(socket);
        requests.append(request);
        if (onRequest)
            onRequest();
        // Content-Length tells the client where the body ends. The status is 200 for any body, so
        // only the body decides between success and failure.
        socket->write(
            "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
            QByteArray::number(replyBody.size()) + "\r\n\r\n" + replyBody);
        // Closes only after the reply has been written out; abort() would drop what is still
        // pending.
        socket->disconnectFromHost();
    }

    // Holds the bytes of requests that are not complete yet, one buffer for each connection.
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// A server on 127.0.0.1 that takes connections and requests and never answers.
class SilentServer : public QTcpServer
{
public:
    SilentServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                // The connection is kept open and listed for hangUp(). Closing it here would end
                // the client's wait, which is the very thing under test.
                m_sockets.append(socket);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    // Data of successive connections run together here, so a retried request would
                    // be appended to the first.
                    received.append(socket->readAll());
                    if (onData)
                        onData();
                });
            }
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/zamow").arg(serverPort())); }
    // Ends every connection: the last resort of a test whose send would otherwise never end.
    void hangUp()
    {
        close(); // a retried request finds no server either
        // std::as_const keeps the loop from detaching the list.
        for (QTcpSocket *socket : std::as_const(m_sockets))
            socket->abort();
    }
    QByteArray received;
    // May run several times for one request, since headers and body can arrive in separate pieces.
    std::function<void()> onData;

private:
    QList<QTcpSocket *> m_sockets;
};

// The body's fields in order, values decoded from application/x-www-form-urlencoded, windows-1250.
QList<QPair<QString, QString>> decodeBody(const QByteArray &body)
{
    // A list of pairs rather than a hash, so that the order of the fields and any repeated name
    // stay visible to the comparison.
    QList<QPair<QString, QString>> fields;
    for (const QByteArray &pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        QByteArray value = pair.mid(equals + 1);
        // Has to come before the percent decoding. "A%2BB+C" becomes "A%2BB C" and then "A+B C";
        // the other way round the real plus sign would turn into a blank too.
        value.replace('+', ' ');
        // The name is taken as it stands, without decoding, so a field such as "ilosc[1]" is found
        // only if its brackets were sent unescaped.
        fields.append({QString::fromLatin1(pair.left(equals)),
                       TextCodec::fromWindows1250(QByteArray::fromPercentEncoding(value))});
    }
    return fields;
}

} // namespace

// Qt Test calls init() and cleanup() around each test and each row of a data table, so a test
// starts with a new window, a new folder and an empty list of messages.
class TestOrderForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowAsDesigned();
    void textAreaReadsWindows1250();
    void missingTextLeavesTheAreaEmpty();
    void centredOnTheScreenOverAHiddenOwner();
    void netPriceShownOnceOnActivation();
    void grossTotalAndMethod_data();
    void grossTotalAndMethod();
    void clearedQuantityBecomesZero();
    void sendEnabledByPhoneLength_data();
    void sendEnabledByPhoneLength();
    void countdownCaptionsAndRefusedClose();
    void countdownRunsOnItsTimer();
    void escapeLeavesTheWindowOpen();
    void pleaseWaitAnimation();
    void formUrlEncode_data();
    void formUrlEncode();
    void orderReachesTheServer();
    void replyWithoutMarkerFails();
    void refusedConnectionFails();
    void noEndpointFails();
    void sendToASilentServerTimesOut();
    void sendCanBeCancelled_data();
    void sendCanBeCancelled();
    void leftByKeyboard();

private:
    void setQuantity(int row, const QString &keys);
    void stopCountdown();
    // Looks up a widget of m_form by object name. An unknown name or a wrong type ends the whole
    // run through qFatal, so callers can use the result without checking for null.
    template<typename T>
    T *child(const QString &name) const
    {
        T *widget = m_form->findChild<T *>(name);
        if (!widget)
            qFatal("no child %s", qPrintable(name));
        return widget;
    }
    QPushButton *sendButton() const { return child<QPushButton>(QStringLiteral("SpeedButton1")); }
    QPushButton *closeButton() const { return child<QPushButton>(QStringLiteral("SpeedButton2")); }

    // Declared before m_form so that, by reverse destruction, the folder outlasts the window that
    // was given its path.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TForm1> m_form;
    // TForm1 is handed a pointer to this recorder, so it has to outlive m_form; cleanup() destroys
    // the window while it still stands.
    RecordingMessages m_messages;
};

void TestOrderForm::init()
{
    m_messages.texts.clear();
    // The callback of the previous test captured that test's locals by reference, and they no
    // longer exist.
    m_messages.onMessage = nullptr;
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // In spite of its ending, tx01.dll is plain text in windows-1250. It has to be in place before
    // the window reads it.
    QFile text(m_dir->filePath(QStringLiteral("tx01.dll")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(TextCodec::toWindows1250(SampleText));
    text.close();

    // The folder is passed with a trailing slash, which QTemporaryDir::path() does not supply.
    m_form = std::make_unique<TForm1>(m_dir->path() + u'/');
    m_form->setMessages(&m_messages);
    m_form->show();
    m_form->activateWindow();
    // Focus and simulated typing depend on the window being active, so no test starts before that.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestOrderForm::cleanup()
{
    // The window goes first, while the folder it was given still exists.
    m_form.reset();
    m_dir.reset();
}

// Types into the quantity box of one row, 1 to 9, as a user would, so that the form recalculates
// by itself. The text already there is replaced.
void TestOrderForm::setQuantity(int row, const QString &keys)
{
    auto *field = child<TKLVEdit>(u"Ilosc"_qs + QString::number(row));
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(4, field->height() / 2));
    QVERIFY(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Home);
    // Home and then Shift+End select the old content, so the first key overwrites it. Typing "2"
    // into a box with "0" gives "2" and not "02" or "20".
    QTest::keyClick(field, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClicks(field, keys);
}

// Ends the countdown at once. Setting 0 is not enough: the window still shows "0 s" and refuses to
// close until one more tick, which is triggered here by hand.
void TestOrderForm::stopCountdown()
{
    m_form->setCountdown(0);
    m_form->Timer1Timer();
    QVERIFY(!m_form->countdownRunning());
}

void TestOrderForm::windowAsDesigned()
{
    QCOMPARE(m_form->windowTitle(), u"Fiskalo QZ 2004"_qs);
    QCOMPARE(m_form->size(), QSize(656, 528));
    QVERIFY(!(m_form->windowFlags() & Qt::WindowCloseButtonHint));

    QStringList captions;
    for (const QLabel *label : m_form->findChildren<QLabel *>())
        captions.append(label->text());
    for (const QString &caption :
         {u"Imie i nazwisko osoby kontaktowej:"_qs, u"Nazwa firmy:"_qs, u"Pełny adres:"_qs,
          u"Kod pocztowy i miasto:"_qs, u"Telefon kontaktowy:  np.(xxx)xxx-xxx-xxxxx"_qs,
          u"Adres e-mail:"_qs, u"NIP firmy:"_qs, u"Metoda płatności"_qs, u"Razem"_qs})
        QVERIFY2(captions.contains(caption), qPrintable(caption));
    // There are nine product rows, while "(brutto)" occurs once more than that.
    QCOMPARE(captions.count(u"Ilość"_qs), 9);
    QCOMPARE(captions.count(u"X"_qs), 9);
    QCOMPARE(captions.count(u"(brutto)"_qs), 10);

    auto *method = child<QLineEdit>(QStringLiteral("Metoda1"));
    QCOMPARE(method->text(), u"Za pobraniem pocztowym"_qs);
    QVERIFY(method->isReadOnly());
    QVERIFY(!method->isEnabled());
    QVERIFY(child<QTextEdit>(QStringLiteral("RichEdit1"))->isReadOnly());
    QCOMPARE(sendButton()->text(), u" Wyślij zamówienie"_qs);
    // The phone number is still empty, and it alone decides whether an order can be sent.
    QVERIFY(!sendButton()->isEnabled());
    QCOMPARE(closeButton()->text(), u"Proszę czekać... 5 s"_qs);

    // The product names come from the data shipped with the library.
    QFile names(QStringLiteral(FISKALO_SOURCE_DIR "/data/ofertix_towary.txt"));
    QVERIFY(names.open(QIODevice::ReadOnly));
    const QStringList lines =
        TextCodec::fromWindows1250(names.readAll()).split(u"\r\n"_qs, Qt::SkipEmptyParts);
    // Checked first, because lines.at(n - 1) below asserts on an index out of range.
    QCOMPARE(lines.size(), 9);
    for (int n = 1; n <= 9; ++n) {
        const QString number = QString::number(n);
        // Rows count from 1 and the lines of the file from 0.
        QCOMPARE(child<QLabel>(u"OP"_qs + number)->text(), lines.at(n - 1));
        auto *quantity = child<TKLVEdit>(u"Ilosc"_qs + number);
        QCOMPARE(quantity->text(), u"0"_qs);
        QCOMPARE(quantity->editType(), klvInteger);
        // An unset property converts to 0, which matches no row.
        QCOMPARE(quantity->property("tag").toInt(), n);
        QVERIFY(child<QLineEdit>(u"Cena"_qs + number)->isReadOnly());
        QCOMPARE(child<QLineEdit>(u"Cena"_qs + number)->text(), u"0,00"_qs);
    }
    QVERIFY(child<QLineEdit>(QStringLiteral("Razem"))->isReadOnly());
}

// The file's CRLF line ends show up as single line feeds, and the Polish letters come through
// whole.
void TestOrderForm::textAreaReadsWindows1250()
{
    QCOMPARE(child<QTextEdit>(QStringLiteral("RichEdit1"))->toPlainText(),
             u"Oferta programów\nŻółć gęślą jaźń\n"_qs);
}

// The folder has no tx01.dll. The window must still open, with an empty text area and without
// telling the user.
void TestOrderForm::missingTextLeavesTheAreaEmpty()
{
    QTemporaryDir empty;
    TForm1 form(empty.path() + u'/');
    form.setMessages(&m_messages);
    form.show();
    QVERIFY(form.findChild<QTextEdit *>(QStringLiteral("RichEdit1"))->toPlainText().isEmpty());
    QVERIFY(m_messages.texts.isEmpty());
}

// With a hidden owner the window has to be placed by the screen, not by a parent that nobody can
// see.
void TestOrderForm::centredOnTheScreenOverAHiddenOwner()
{
    QWidget hiddenOwner;
    TForm1 form(m_dir->path() + u'/', &hiddenOwner);
    form.setMessages(&m_messages);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect screen = form.screen()->availableGeometry();
    QVERIFY2(screen.contains(form.frameGeometry()),
             qPrintable(u"window at %1,%2"_qs.arg(form.x()).arg(form.y())));
    // Centred up to the window frame, which the placement leaves out.
    const QPoint offset = form.geometry().center() - screen.center();
    // The size of the frame alone. A frame adding 2 by 30 pixels would allow the centres to differ
    // by up to 3 and 31; the extra 1 absorbs rounding.
    const QSize frame = form.frameGeometry().size() - form.size();
    QVERIFY2(qAbs(offset.x()) <= frame.width() + 1 && qAbs(offset.y()) <= frame.height() + 1,
             qPrintable(u"centre off by %1,%2"_qs.arg(offset.x()).arg(offset.y())));
}

void TestOrderForm::netPriceShownOnceOnActivation()
{
    const QStringList prices = {u"130,00"_qs, u"190,00"_qs, u"400,00"_qs,
                                u"200,00"_qs, u"200,00"_qs, u"100,00"_qs,
                                u"100,00"_qs, u"300,00"_qs, u"500,00"_qs};
    // Activates the form once more by hand, and then again through hide() and show(). Adding the
    // price on each activation would repeat it in the label, and the exact comparison would fail.
    m_form->FormActivate();
    m_form->hide();
    m_form->show();
    for (int n = 1; n <= 9; ++n)
        QCOMPARE(child<QLabel>(u"LB"_qs + QString::number(n))->text(),
                 prices.at(n - 1) + u" zł (netto) = "_qs);
}

// Gross is quantity times net price times 1.22: two of row 1 give 2 * 130,00 * 1.22 = 317,20. The
// method is the pro-forma invoice only when row 3 is the one row ordered, and cash on delivery
// otherwise, also when nothing is ordered.
void TestOrderForm::grossTotalAndMethod_data()
{
    QTest::addColumn<QList<int>>("quantities"); // rows 1..9
    QTest::addColumn<QStringList>("gross");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("method");

    const QString cash = u"Za pobraniem pocztowym"_qs;
    const QString proForma = u"Faktura Pro-forma"_qs;
    const QString z = u"0,00"_qs;
    QTest::newRow("two of row 1") << QList<int>{2, 0, 0, 0, 0, 0, 0, 0, 0}
                                  << QStringList{u"317,20"_qs, z, z, z, z, z, z, z, z}
                                  << u"317,20"_qs << cash;
    QTest::newRow("row 3 alone") << QList<int>{0, 0, 1, 0, 0, 0, 0, 0, 0}
                                 << QStringList{z, z, u"488,00"_qs, z, z, z, z, z, z}
                                 << u"488,00"_qs << proForma;
    // A second ordered row brings cash on delivery back, and the total is 488,00 + 122,00 =
    // 610,00.
    QTest::newRow("row 3 and another")
        << QList<int>{0, 0, 1, 0, 0, 1, 0, 0, 0}
        << QStringList{z, z, u"488,00"_qs, z, z, u"122,00"_qs, z, z, z} << u"610,00"_qs << cash;
    QTest::newRow("one of each") << QList<int>{1, 1, 1, 1, 1, 1, 1, 1, 1}
                                 << QStringList{u"158,60"_qs, u"231,80"_qs, u"488,00"_qs,
                                                u"244,00"_qs, u"244,00"_qs, u"122,00"_qs,
                                                u"122,00"_qs, u"366,00"_qs, u"610,00"_qs}
                                 << u"2586,40"_qs << cash;
    // A negative quantity gives a negative gross: it lowers the total and does not count as ordered.
    QTest::newRow("row 3 and a negative row")
        << QList<int>{-1, 0, 1, 0, 0, 0, 0, 0, 0}
        << QStringList{u"-158,60"_qs, z, u"488,00"_qs, z, z, z, z, z, z} << u"329,40"_qs
        << proForma;
    // The total may fall below zero: -2 * 190,00 * 1.22 = -463,60.
    QTest::newRow("negative row alone")
        << QList<int>{0, -2, 0, 0, 0, 0, 0, 0, 0}
        << QStringList{z, u"-463,60"_qs, z, z, z, z, z, z, z} << u"-463,60"_qs << cash;
    // 123 * 500,00 * 1.22 = 75030,00, written without a separator between the thousands.
    QTest::newRow("large quantity")
        << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 123}
        << QStringList{z, z, z, z, z, z, z, z, u"75030,00"_qs} << u"75030,00"_qs << cash;
}

void TestOrderForm::grossTotalAndMethod()
{
    QFETCH(QList<int>, quantities);
    QFETCH(QStringList, gross);
    QFETCH(QString, total);
    QFETCH(QString, method);

    for (int n = 1; n <= 9; ++n) {
        // Rows with 0 are left alone, since the boxes already start at "0".
        if (quantities.at(n - 1) != 0)
            setQuantity(n, QString::number(quantities.at(n - 1)));
    }
    for (int n = 1; n <= 9; ++n)
        QCOMPARE(child<QLineEdit>(u"Cena"_qs + QString::number(n))->text(), gross.at(n - 1));
    QCOMPARE(child<QLineEdit>(QStringLiteral("Razem"))->text(), total);
    QCOMPARE(child<QLineEdit>(QStringLiteral("Metoda1"))->text(), method);
}

void TestOrderForm::clearedQuantityBecomesZero()
{
    setQuantity(2, u"3"_qs);
    // 3 * 190,00 * 1.22 = 695,40.
    QCOMPARE(child<QLineEdit>(QStringLiteral("Cena2"))->text(), u"695,40"_qs);
    auto *field = child<TKLVEdit>(QStringLiteral("Ilosc2"));
    // The cursor stands behind the single digit, so one Backspace empties the box. The box then
    // puts "0" back by itself, and both the row and the total follow.
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), u"0"_qs);
    QCOMPARE(child<QLineEdit>(QStringLiteral("Cena2"))->text(), u"0,00"_qs);
    QCOMPARE(child<QLineEdit>(QStringLiteral("Razem"))->text(), u"0,00"_qs);
    // Letters never reach a quantity.
    QTest::keyClicks(field, u"a b"_qs);
    // The blank between the two letters is refused as well.
    QCOMPARE(field->text(), u"0"_qs);
}

// At least six characters are needed after trimming. "  12345  " has nine but only five count,
// while "(22)123" passes with seven characters although just five are digits.
void TestOrderForm::sendEnabledByPhoneLength_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("five characters") << u"12345"_qs << false;
    QTest::newRow("six characters") << u"123456"_qs << true;
    QTest::newRow("five between blanks") << u"  12345  "_qs << false;
    QTest::newRow("written with brackets") << u"(22)123"_qs << true;
    QTest::newRow("empty") << QString() << false;
}

void TestOrderForm::sendEnabledByPhoneLength()
{
    QFETCH(QString, phone);
    QFETCH(bool, enabled);
    auto *telefon = child<QLineEdit>(QStringLiteral("Telefon1"));
    QTest::mouseClick(telefon, Qt::LeftButton);
    QTest::keyClicks(telefon, phone);
    QCOMPARE(sendButton()->isEnabled(), enabled);
    // Any other contact field applies the same rule.
    QTest::keyClicks(child<QLineEdit>(QStringLiteral("Firma1")), u"X"_qs);
    QCOMPARE(sendButton()->isEnabled(), enabled);
}

void TestOrderForm::countdownCaptionsAndRefusedClose()
{
    QVERIFY(m_form->countdownRunning());
    QStringList captions;
    // Starting at 5, six ticks are needed: five count down to "0 s" and the sixth releases the
    // window. In each round the closing attempts come before the tick, so even "0 s" is shown to
    // hold the window.
    for (int tick = 0; tick < 6; ++tick) {
        QVERIFY(!m_form->close());
        QTest::keyClick(m_form.get(), Qt::Key_Escape);
        QTest::mouseClick(closeButton(), Qt::LeftButton);
        QVERIFY(m_form->isVisible());
        m_form->Timer1Timer();
        captions.append(closeButton()->text());
    }
    QCOMPARE(captions,
             (QStringList{u"Proszę czekać... 4 s"_qs, u"Proszę czekać... 3 s"_qs,
                          u"Proszę czekać... 2 s"_qs, u"Proszę czekać... 1 s"_qs,
                          u"Proszę czekać... 0 s"_qs, u"Uruchom program"_qs}));
    QVERIFY(!m_form->countdownRunning());
    QTest::mouseClick(closeButton(), Qt::LeftButton);
    QVERIFY(!m_form->isVisible());
    // Leaving through the button gives Rejected, so a caller cannot take Accepted as the sign to
    // go on.
    QCOMPARE(m_form->result(), int(QDialog::Rejected));
}

// The other countdown tests call Timer1Timer() by hand; this one waits for the form's own timer to
// do it.
void TestOrderForm::countdownRunsOnItsTimer()
{
    m_form->setCountdown(1);
    QCOMPARE(closeButton()->text(), u"Proszę czekać... 1 s"_qs);
    QVERIFY(!m_form->close());
    // Polls while events are processed, for up to five seconds. The window still refuses to close
    // at "0 s" and needs a second tick.
    QTRY_COMPARE_WITH_TIMEOUT(closeButton()->text(), u"Proszę czekać... 0 s"_qs, 5000);
    QVERIFY(!m_form->close());
    QTRY_COMPARE_WITH_TIMEOUT(closeButton()->text(), u"Uruchom program"_qs, 5000);
    QVERIFY(m_form->close());
}

void TestOrderForm::escapeLeavesTheWindowOpen()
{
    // With the countdown over, only the handling of Escape itself can keep the window open; a
    // plain QDialog would close.
    stopCountdown();
    auto *name = child<QLineEdit>(QStringLiteral("Nazwisko1"));
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClicks(name, u"Jan"_qs);
    QTest::keyClick(name, Qt::Key_Escape);
    QVERIFY(m_form->isVisible());
    QCOMPARE(name->text(), u"Jan"_qs);

    // In a quantity box Escape only empties the box, which puts "0" back.
    setQuantity(1, u"2"_qs);
    auto *quantity = child<TKLVEdit>(QStringLiteral("Ilosc1"));
    QTest::keyClick(quantity, Qt::Key_Escape);
    QVERIFY(m_form->isVisible());
    QCOMPARE(quantity->text(), u"0"_qs);

    // Sent to the window itself this time, not to one of its fields.
    QTest::keyClick(m_form.get(), Qt::Key_Escape);
    QVERIFY(m_form->isVisible());
    QTest::mouseClick(closeButton(), Qt::LeftButton);
    QVERIFY(!m_form->isVisible());
}

void TestOrderForm::pleaseWaitAnimation()
{
    TPleaseWait wait;
    QCOMPARE(wait.windowTitle(), u"Informacja"_qs);
    QCOMPARE(wait.size(), QSize(350, 91));
    // The animation is tied to visibility: show() starts it and hide() stops it.
    QVERIFY(!wait.animationRunning());
    wait.show();
    QVERIFY(wait.animationRunning());
    QCOMPARE(wait.title(), u"Proszę czekać"_qs);
    QStringList titles;
    for (int tick = 0; tick < 6; ++tick) {
        // Ticks are triggered by hand. The cycle is five long: two, three, four and five dots,
        // then the bare title; a single dot does not occur.
        wait.Timer1Timer();
        titles.append(wait.title());
    }
    QCOMPARE(titles,
             (QStringList{u"Proszę czekać.."_qs, u"Proszę czekać..."_qs, u"Proszę czekać...."_qs,
                          u"Proszę czekać....."_qs, u"Proszę czekać"_qs, u"Proszę czekać.."_qs}));
    wait.hide();
    QVERIFY(!wait.animationRunning());
}

// The value is first turned into windows-1250 bytes, and these are then escaped: "Łódź" becomes
// A3, F3, a plain d and 9F. A blank becomes '+', so a real plus sign has to be escaped as %2B.
void TestOrderForm::formUrlEncode_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("reserved characters") << u"A&B=C+D E"_qs << QByteArray("A%26B%3DC%2BD+E");
    QTest::newRow("polish letters as windows-1250") << u"Łódź"_qs << QByteArray("%A3%F3d%9F");
    QTest::newRow("kept as they are") << u"az09*-._"_qs << QByteArray("az09*-._");
    // Differs from QByteArray::toPercentEncoding(), which leaves '~' as it is and escapes '*'.
    QTest::newRow("tilde, comma, brackets") << u"~,[1]"_qs << QByteArray("%7E%2C%5B1%5D");
    QTest::newRow("e-mail") << u"jan+zam@example.com"_qs << QByteArray("jan%2Bzam%40example.com");
    QTest::newRow("empty") << QString() << QByteArray();
    // A character the code page lacks is sent as a question mark, 3F, without any error.
    QTest::newRow("outside windows-1250") << u"日"_qs << QByteArray("%3F");
}

void TestOrderForm::formUrlEncode()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, encoded);
    QCOMPARE(FormUrlEncode(value), encoded);
}

// Follows one order from the filled form to the reply. State is sampled twice on the way, when the
// server has the request and when the message appears, because both moments pass while the click
// is still being handled.
void TestOrderForm::orderReachesTheServer()
{
    OrderServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    // The marker stands in the middle of a page, so it has to be found anywhere in the reply.
    server.replyBody = "<html>zamowienie przyjete KLV</html>";
    bool waitShown = false;
    bool formDisabled = false;
    bool buttonsDisabled = false;
    bool closeRefused = false;
    bool otherDisabled = false;
    // Another top-level window of the same application, unrelated to the form; it must be blocked
    // during the send too.
    QWidget other;
    other.resize(200, 100);
    other.show();
    server.onRequest = [&] {
        waitShown = m_form->pleaseWait()->isVisible();
        formDisabled = !m_form->isEnabled();
        buttonsDisabled = !sendButton()->isEnabled() && !closeButton()->isEnabled();
        closeRefused = !m_form->canClose();
        otherDisabled = !other.isEnabled();
    };
    // The windows come back and the wait window goes before the message; the buttons after it.
    QString atMessage;
    m_messages.onMessage = [&] {
        // The form is enabled again at this point, so "send 0, close 0" is the state of the
        // buttons themselves and not one inherited from a disabled window.
        atMessage = QStringLiteral("wait %1, form %2, other %3, send %4, close %5")
                        .arg(m_form->pleaseWait()->isVisible())
                        .arg(m_form->isEnabled())
                        .arg(other.isEnabled())
                        .arg(sendButton()->isEnabled())
                        .arg(closeButton()->isEnabled());
    };
    m_form->setOrderUrl(server.url());
    // With the countdown over, the refusal to close seen during the request can only come from the
    // send.
    stopCountdown();

    const QString company = u"Łódź & Syn = A+B"_qs;
    QTest::keyClicks(child<QLineEdit>(QStringLiteral("Nazwisko1")), u"Jan Kowalski"_qs);
    // Set directly, because keyClicks() passes on Latin-1 characters and Ł and ź are not among
    // them.
    child<QLineEdit>(QStringLiteral("Firma1"))->setText(company);
    QTest::keyClicks(child<QLineEdit>(QStringLiteral("Adres1")), u"ul. Polna 1/2"_qs);
    child<QLineEdit>(QStringLiteral("Miasto1"))->setText(u"00-950 Żórawina"_qs);
    QTest::keyClicks(child<QLineEdit>(QStringLiteral("Telefon1")), u"(022)123-45-67"_qs);
    QTest::keyClicks(child<QLineEdit>(QStringLiteral("Mail1")), u"jan+zam@example.com"_qs);
    QTest::keyClicks(child<QLineEdit>(QStringLiteral("Nip1")), u"123-456-78-90"_qs);
    setQuantity(1, u"2"_qs);
    setQuantity(4, u"1"_qs);
    QVERIFY(sendButton()->isEnabled());

    // Returns only when the send is over and the message has been shown, so the results can be
    // checked without waiting.
    QTest::mouseClick(sendButton(), Qt::LeftButton);

    QCOMPARE(server.requests.size(), 1);
    const ReceivedRequest &request = server.requests.first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QByteArray("/zamow"));
    // readFrom() stores header names in lower case, so they are looked up that way.
    QCOMPARE(request.headers.value("content-type"),
             QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(request.headers.value("user-agent"), QByteArray("KLV UTILHTTP"));
    QCOMPARE(request.headers.value("accept"),
             QByteArray("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*"));
    QCOMPARE(request.headers.value("cache-control"), QByteArray("no-cache"));
    // Checks the raw bytes as well, since decodeBody() would also accept another spelling, such as
    // %20 for a blank.
    QVERIFY(request.body.contains("&firma=%A3%F3d%9F+%26+Syn+%3D+A%2BB&"));

    // Only ordered rows are sent, and they keep their own numbers: 1 and 4, not 1 and 2. The field
    // "cena" holds the gross sum of the row, and the total is 317,20 + 244,00 = 561,20.
    const QList<QPair<QString, QString>> expected = {
        {u"org"_qs, u"zam09"_qs},
        {u"nazwisko"_qs, u"Jan Kowalski"_qs},
        {u"firma"_qs, company},
        {u"adres"_qs, u"ul. Polna 1/2"_qs},
        {u"miasto"_qs, u"00-950 Żórawina"_qs},
        {u"telefon"_qs, u"(022)123-45-67"_qs},
        {u"mail"_qs, u"jan+zam@example.com"_qs},
        {u"nip"_qs, u"123-456-78-90"_qs},
        {u"metoda"_qs, u"Za pobraniem pocztowym"_qs},
        {u"ilosc[1]"_qs, u"2"_qs},
        {u"towar[1]"_qs, child<QLabel>(QStringLiteral("OP1"))->text()},
        {u"cena[1]"_qs, u"317,20"_qs},
        {u"ilosc[4]"_qs, u"1"_qs},
        {u"towar[4]"_qs, child<QLabel>(QStringLiteral("OP4"))->text()},
        {u"cena[4]"_qs, u"244,00"_qs},
        {u"razem"_qs, u"561,20"_qs},
    };
    QCOMPARE(decodeBody(request.body), expected);

    QVERIFY(waitShown);
    QVERIFY(formDisabled);
    QVERIFY(buttonsDisabled);
    QVERIFY(closeRefused);
    QVERIFY(otherDisabled);
    QCOMPARE(m_messages.texts, QStringList{ThankYou});
    // Both buttons stay disabled while the message is up, so the order cannot be sent twice from
    // behind it.
    QCOMPARE(atMessage, u"wait 0, form 1, other 1, send 0, close 0"_qs);
    QVERIFY(other.isEnabled());
    QVERIFY(!m_form->pleaseWait()->isVisible());
    QVERIFY(m_form->isEnabled());
    QVERIFY(sendButton()->isEnabled());
    QVERIFY(closeButton()->isEnabled());
}

void TestOrderForm::replyWithoutMarkerFails()
{
    OrderServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    // The marker is matched with its case: "klv" does not count, and the reply fails in spite of
    // status 200.
    server.replyBody = "<html>blad klv</html>";
    m_form->setOrderUrl(server.url());
    QTest::keyClicks(child<QLineEdit>(QStringLiteral("Telefon1")), u"123456"_qs);
    // The countdown is still running in this test; sending does not depend on it.
    setQuantity(2, u"-1"_qs);
    QTest::mouseClick(sendButton(), Qt::LeftButton);
    QCOMPARE(server.requests.size(), 1);
    // Nothing ordered (a row below 1 is not an order): no row goes into the body.
    QVERIFY(!server.requests.first().body.contains("ilosc"));
    // The negative row still enters the total: -1 * 190,00 * 1.22 = -231,80, with the comma
    // escaped and the minus sign kept.
    QVERIFY(server.requests.first().body.endsWith("&razem=-231%2C80"));
    QCOMPARE(m_messages.texts, QStringList{Failure});
    QVERIFY(sendButton()->isEnabled());

    // The user may send again.
    server.replyBody = "KLV";
    // The form keeps its contents after a failure, so the same order goes out again without
    // retyping.
    QTest::mouseClick(sendButton(), Qt::LeftButton);
    QCOMPARE(server.requests.size(), 2);
    QCOMPARE(m_messages.texts, (QStringList{Failure, ThankYou}));
}

void TestOrderForm::refusedConnectionFails()
{
    quint16 port = 0;
    {
        // Takes a free port and gives it up at the end of the block, so that nothing listens there
        // when the form connects.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    m_form->setOrderUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/zamow").arg(port)));
    stopCountdown();
    QTest::keyClicks(child<QLineEdit>(QStringLiteral("Telefon1")), u"123456"_qs);
    QString atMessage;
    m_messages.onMessage = [&] {
        atMessage = QStringLiteral("wait %1, form %2, send %3, close %4")
                        .arg(m_form->pleaseWait()->isVisible())
                        .arg(m_form->isEnabled())
                        .arg(sendButton()->isEnabled())
                        .arg(closeButton()->isEnabled());
    };
    QTest::mouseClick(sendButton(), Qt::LeftButton);
    QCOMPARE(m_messages.texts, QStringList{Failure});
    // The same order of steps as after a successful send.
    QCOMPARE(atMessage, u"wait 0, form 1, send 0, close 0"_qs);
    QVERIFY(sendButton()->isEnabled());
    QVERIFY(closeButton()->isEnabled());
    QVERIFY(m_form->isEnabled());
    QVERIFY(!m_form->pleaseWait()->isVisible());
    QVERIFY(m_form->canClose());
}

void TestOrderForm::noEndpointFails()
{
    // No address has been set, so this send fails with the usual message instead of doing nothing.
    QTest::keyClicks(child<QLineEdit>(QStringLiteral("Telefon1")), u"123456"_qs);
    QTest::mouseClick(sendButton(), Qt::LeftButton);
    QCOMPARE(m_messages.texts, QStringList{Failure});
    // A file: address must fail in the same way, although Qt's network classes accept that scheme.
    m_form->setOrderUrl(QUrl(QStringLiteral("file:///etc/passwd")));
    QTest::mouseClick(sendButton(), Qt::LeftButton);
    QCOMPARE(m_messages.texts, (QStringList{Failure, Failure}));
}

// A server that never answers: the send ends at its time-out with the failure message, the
// buttons come back and the window can be left, so the program starts.
void TestOrderForm::sendToASilentServerTimesOut()
{
    SilentServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    // Confirms the default before it is shortened to 300 ms for the test.
    QCOMPARE(m_form->sendTimeout(), TForm1::DefaultSendTimeoutMs);
    m_form->setSendTimeout(300);
    m_form->setOrderUrl(server.url());
    stopCountdown();
    QTest::keyClicks(child<QLineEdit>(QStringLiteral("Telefon1")), u"(022)123-45-67"_qs);
    bool hungUp = false;
    // Far beyond the time-out; only an endless send gets here.
    QTimer::singleShot(10000, &server, [&] {
        hungUp = true;
        server.hangUp();
    });
    QTest::mouseClick(sendButton(), Qt::LeftButton);
    // Tells an end by time-out from one forced by hangUp(), which would also show the failure
    // message.
    QVERIFY(!hungUp);
    // The request did arrive, so it is the absent reply that fails and not the connection.
    QVERIFY(server.received.startsWith("POST /zamow"));
    QCOMPARE(m_messages.texts, QStringList{Failure});
    QVERIFY(!m_form->pleaseWait()->isVisible());
    QVERIFY(m_form->isEnabled());
    QVERIFY(sendButton()->isEnabled() && closeButton()->isEnabled());
    QTest::mouseClick(closeButton(), Qt::LeftButton);
    QVERIFY(!m_form->isVisible());
}

void TestOrderForm::sendCanBeCancelled_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Anuluj") << false;
    QTest::newRow("Escape") << true;
}

void TestOrderForm::sendCanBeCancelled()
{
    QFETCH(bool, byEscape);
    SilentServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    m_form->setOrderUrl(server.url());
    stopCountdown();
    QTest::keyClicks(child<QLineEdit>(QStringLiteral("Telefon1")), u"(022)123-45-67"_qs);
    bool hungUp = false;
    // With the server as context, the timer dies together with it and cannot fire into a later
    // test.
    QTimer::singleShot(10000, &server, [&] {
        hungUp = true;
        server.hangUp();
    });
    // The user gives up once the request is on its way (the default time-out is far off).
    bool cancelShown = false;
    bool cancelled = false;
    server.onData = [&] {
        // The data may arrive in several pieces. std::exchange returns the old value, so only the
        // first call goes on to press the button.
        if (std::exchange(cancelled, true))
            return;
        TPleaseWait *wait = m_form->pleaseWait();
        // The wait window has to stay usable while the other windows are blocked, or the user
        // could not cancel.
        cancelShown = wait->isVisible() && wait->cancelButton()->isVisible() &&
            wait->cancelButton()->isEnabled();
        if (byEscape)
            QTest::keyClick(wait->cancelButton(), Qt::Key_Escape);
        else
            QTest::mouseClick(wait->cancelButton(), Qt::LeftButton);
    };
    QTest::mouseClick(sendButton(), Qt::LeftButton);
    QVERIFY(!hungUp);
    QVERIFY(cancelShown);
    // Giving up is the user's own choice, so neither the failure nor the thank-you text appears.
    QVERIFY(m_messages.texts.isEmpty());
    QVERIFY(!m_form->pleaseWait()->isVisible());
    QVERIFY(m_form->isEnabled());
    QVERIFY(sendButton()->isEnabled() && closeButton()->isEnabled());
    QTest::mouseClick(closeButton(), Qt::LeftButton);
    QVERIFY(!m_form->isVisible());
}

// Both buttons are reached by Tab; Enter presses the focused one, and the close button only
// once the countdown has ended.
void TestOrderForm::leftByKeyboard()
{
    auto *name = child<QLineEdit>(QStringLiteral("Nazwisko1"));
    name->setFocus(Qt::OtherFocusReason);
    QStringList reached;
    // The limit of 40 ends the loop if Tab never gets to the close button; the names collected
    // then show the path taken.
    for (int i = 0; i < 40 && QApplication::focusWidget() != closeButton(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.append(QApplication::focusWidget()->objectName());
    }
    QVERIFY2(QApplication::focusWidget() == closeButton(), qPrintable(reached.join(u',')));
    // Enter in a contact field sends nothing.
    QTest::keyClicks(child<QLineEdit>(QStringLiteral("Telefon1")), u"(022)123-45-67"_qs);
    QTest::keyClick(child<QLineEdit>(QStringLiteral("Telefon1")), Qt::Key_Return);
    // The phone number is long enough to enable the send button, and with no address set a send
    // would have left the failure message here.
    QVERIFY(m_messages.texts.isEmpty());
    closeButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(closeButton(), Qt::Key_Return);
    // The countdown is still on, so Enter on the focused button does nothing yet.
    QVERIFY(m_form->isVisible());
    stopCountdown();
    QTest::keyClick(closeButton(), Qt::Key_Return);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_form->result(), int(QDialog::Rejected));
}

QTEST_MAIN(TestOrderForm)

#include "tst_orderform.moc"
