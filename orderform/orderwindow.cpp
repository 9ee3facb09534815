/*
 * Builds the order form, recomputes its amounts as quantities change and posts the finished order.
 * A quantity edit runs through quantityChanged, which writes the row's gross text; the total, the
 * payment method and the posted amounts are then read back from the widgets, which themselves hold
 * the order's state. SpeedButton1Click waits for the answer, but postOrder runs a nested event
 * loop meanwhile, so m_sending and the disabled buttons and windows keep a second order from
 * starting. Closing depends on canClose, which wants the countdown timer stopped and the close
 * button enabled.
 */
#include "orderform/orderwindow.h"

#include "desktop/editor/klvedit.h"
#include "engine/forms/amount.h"
#include "engine/forms/edittext.h"
#include "engine/storage/textcodec.h"
#include "net/makerrequest.h"
#include "orderform/orderbody.h"
#include "orderform/products.h"
#include "orderform/upleasewait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <algorithm>

namespace {

// The method is shown in Metoda1 and also posted as the metoda field, so a changed wording reaches
// the server too.
const QString MethodCashOnDelivery = QStringLiteral("Za pobraniem pocztowym");
const QString MethodProForma = QStringLiteral("Faktura Pro-forma");
const QString NetCaption = QStringLiteral(" zł (netto) = ");
const QString ThankYou = QStringLiteral(
    "Dziękujemy za złożenie zamówienia.\n\rSkontaktujemy się z Państwem telefonicznie w celu "
    "weryfikacji zamówienia.");
const QString Failure = QStringLiteral(
    "Operacja nie powiodła się, sprawdź czy jesteś połączony z internetem lub zadzwoń pod nasz "
    "numer telefonu.");

constexpr int Left = 8;
constexpr int Column = 154;
constexpr int Second = 170;
constexpr int FullWidth = 316;

QLabel *label(QWidget *parent, const QString &text, int x, int y, int width, int height = 14)
{
    auto *result = new QLabel(text, parent);
    result->setGeometry(x, y, width, height);
    return result;
}

QLineEdit *contactField(QWidget *parent, const char *name, const QString &caption, int x, int y,
                        int width)
{
    label(parent, caption, x, y, width);
    auto *field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(x, y + 14, width, 20);
    return field;
}

QLineEdit *readOnlyField(QWidget *parent, const QString &name, int x, int y, int width, int height)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    field->setGeometry(x, y, width, height);
    return field;
}

} // namespace

TForm1::TForm1(const QString &programFolder, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_productNames(OrderProducts::names()), m_pleaseWait(std::make_unique<TPleaseWait>())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Fiskalo QZ 2004"));
    setFixedSize(656, 528);
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    buildWindow();
    loadText(programFolder);

    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &TForm1::Timer1Timer);
    m_timer.start();
}

// Defined here because the header only forward-declares TPleaseWait, and the unique_ptr needs the
// complete type to delete it.
TForm1::~TForm1() = default;

void TForm1::buildWindow()
{
    m_nazwisko =
        contactField(this, "Nazwisko1", QStringLiteral("Imie i nazwisko osoby kontaktowej:"), Left,
                     4, FullWidth);
    m_firma = contactField(this, "Firma1", QStringLiteral("Nazwa firmy:"), Left, 40, FullWidth);
    m_adres = contactField(this, "Adres1", QStringLiteral("Pełny adres:"), Left, 76, FullWidth);
    m_miasto =
        contactField(this, "Miasto1", QStringLiteral("Kod pocztowy i miasto:"), Left, 112, Column);
    m_nip = contactField(this, "Nip1", QStringLiteral("NIP firmy:"), Second, 112, Column);
    m_telefon =
        contactField(this, "Telefon1", QStringLiteral("Telefon kontaktowy:  np.(xxx)xxx-xxx-xxxxx"),
                     Left, 148, FullWidth);
    m_mail = contactField(this, "Mail1", QStringLiteral("Adres e-mail:"), Left, 184, Column);
    m_metoda =
        contactField(this, "Metoda1", QStringLiteral("Metoda płatności"), Second, 184, Column);
    m_metoda->setText(MethodCashOnDelivery);
    m_metoda->setReadOnly(true);
    m_metoda->setEnabled(false);

    // These connections exist before m_sendButton does. Text set in a contact field between here
    // and its creation would make contactChanged use a null pointer.
    for (QLineEdit *field : {m_nazwisko, m_firma, m_adres, m_miasto, m_telefon, m_mail, m_nip})
        connect(field, &QLineEdit::textChanged, this, &TForm1::contactChanged);

    for (int n = 1; n <= OrderProducts::Count; ++n) {
        const int y = 222 + (n - 1) * 31;
        const QString number = QString::number(n);
        Row row;
        row.name = label(this, m_productNames.at(n - 1), Left, y, FullWidth, 13);
        row.name->setObjectName(u"OP"_qs + number);
        label(this, QStringLiteral("Ilość"), Left, y + 15, 30);
        row.quantity = new TKLVEdit(this);
        row.quantity->setObjectName(u"Ilosc"_qs + number);
        row.quantity->setProperty("tag", n);
        row.quantity->setEditType(klvInteger);
        row.quantity->setEditPrecision(0);
        row.quantity->setColorOnFocus(Qt::white);
        row.quantity->setColorOnNotFocus(Qt::white);
        row.quantity->setText(QStringLiteral("0"));
        row.quantity->setGeometry(40, y + 13, 36, 18);
        label(this, QStringLiteral("X"), 80, y + 15, 10);
        row.netLabel = label(this, NetCaption, 92, y + 15, 120);
        row.netLabel->setObjectName(u"LB"_qs + number);
        row.gross = readOnlyField(this, u"Cena"_qs + number, 214, y + 13, 64, 18);
        label(this, QStringLiteral("(brutto)"), 282, y + 15, 42);
        // Connected only after the starting "0" is set: quantityChanged looks the row up in
        // m_rows, where it is appended just below.
        connect(row.quantity, &QLineEdit::textChanged, this, [this, n] { quantityChanged(n); });
        m_rows.append(row);
    }

    label(this, QStringLiteral("Razem"), 150, 507, 60)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_razem = readOnlyField(this, QStringLiteral("Razem"), 214, 504, 64, 20);
    m_razem->setText(ZeroAmountText());
    label(this, QStringLiteral("(brutto)"), 282, 507, 42);

    m_richEdit = new QTextEdit(this);
    m_richEdit->setObjectName(QStringLiteral("RichEdit1"));
    m_richEdit->setReadOnly(true);
    m_richEdit->setGeometry(332, 8, 316, 484);

    m_sendButton = new QPushButton(QStringLiteral(" Wyślij zamówienie"), this);
    m_sendButton->setObjectName(QStringLiteral("SpeedButton1"));
    m_closeButton = new QPushButton(QStringLiteral("Proszę czekać... 5 s"), this);
    m_closeButton->setObjectName(QStringLiteral("SpeedButton2"));
    // Both buttons are reached by Tab; Enter presses the focused one (see keyPressEvent). Neither
    // is a default button, or Enter typed in a contact field would send the order.
    for (QPushButton *button : {m_sendButton, m_closeButton}) {
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::StrongFocus);
    }
    m_sendButton->setGeometry(332, 498, 156, 26);
    m_closeButton->setGeometry(492, 498, 156, 26);
    m_sendButton->setEnabled(false);
    connect(m_sendButton, &QPushButton::clicked, this, &TForm1::SpeedButton1Click);
    connect(m_closeButton, &QPushButton::clicked, this, &TForm1::SpeedButton2Click);
}

void TForm1::loadText(const QString &programFolder)
{
    m_richEdit->clear();
    QFile file(programFolder + QStringLiteral("tx01.dll"));
    if (file.open(QIODevice::ReadOnly))
        m_richEdit->setPlainText(TextCodec::fromWindows1250(file.readAll()));
}

void TForm1::setCountdown(int seconds)
{
    m_countdown = seconds;
    m_closeButton->setText(QStringLiteral("Proszę czekać... %1 s").arg(seconds));
}

void TForm1::Timer1Timer()
{
    // Closing is released by the tick that takes the count below zero, not by zero itself: from 5
    // the captions run 4, 3, 2, 1, 0, and the sixth tick stops the timer, about six seconds in
    // all. The stopped timer, not the caption, is what canClose looks at.
    --m_countdown;
    if (m_countdown < 0) {
        m_closeButton->setText(QStringLiteral("Uruchom program"));
        m_timer.stop();
    } else {
        m_closeButton->setText(QStringLiteral("Proszę czekać... %1 s").arg(m_countdown));
    }
}

bool TForm1::canClose() const
{
    // The button is disabled for the length of a send, so an order under way blocks closing even
    // after the countdown has ended.
    return !m_timer.isActive() && m_closeButton->isEnabled();
}

void TForm1::reject()
{
    if (canClose())
        QDialog::reject();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (!canClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
    // The window is left only by its close button or a close request; Escape typed in a contact
    // field must not throw the order away.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The close button itself refuses while the countdown runs.
        for (QPushButton *button : {m_sendButton, m_closeButton}) {
            if (button->hasFocus() && button->isEnabled()) {
                event->accept();
                button->click();
                return;
            }
        }
    }
    QDialog::keyPressEvent(event);
}

void TForm1::SpeedButton2Click()
{
    // close() goes through closeEvent, so a click during the countdown is ignored although the
    // button is enabled.
    close();
}

void TForm1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred only once, so a window the user has moved stays put when shown again. With 1920 x
    // 1080 available at (0, 0) and no visible owner, the centre (959, 539) less the form's own
    // (327, 263) gives (632, 276).
    if (!m_centred) {
        m_centred = true;
        // A hidden owner has only its default geometry at the screen's corner, which would put
        // this window partly off the screen.
        const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
        const QRect over = owner && owner->isVisible()
            ? owner->geometry()
            : (screen() ? screen()->availableGeometry() : QRect());
        if (over.isValid())
            move(over.center() - rect().center());
    }
    FormActivate();
}

void TForm1::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TForm1::FormActivate()
{
    for (int n = 1; n <= OrderProducts::Count; ++n) {
        Row &row = m_rows[n - 1];
        // This runs on every show and activation, but the price goes in front of the caption just
        // once; without the flag a second run would give "130,00130,00 zł (netto) = ".
        if (!m_pricesShown)
            row.netLabel->setText(OrderProducts::netPrice(n) + row.netLabel->text());
        row.gross->setText(grossOf(n));
    }
    m_pricesShown = true;
}

int TForm1::quantityOf(int row) const
{
    bool ok = false;
    // Text that is no whole number, or one too large for int, counts as 0, so the row costs
    // nothing and is left out of the order.
    const int quantity = m_rows.at(row - 1).quantity->text().toInt(&ok);
    return ok ? quantity : 0;
}

QString TForm1::grossOf(int row) const
{
    // Adds 22 % by one scaling of the net price for the whole quantity: row 1 at 130,00 with
    // quantity 2 is scaled by 244/100 to 317,20. The factor is computed in 64 bits because a
    // quantity of 20000000 times 122 is 2440000000, more than a 32-bit int holds.
    const Amount net = KwotaZTekstu(OrderProducts::netPrice(row));
    return FormatAmount(net.scaled(static_cast<std::int64_t>(quantityOf(row)) * 122, 100));
}

void TForm1::quantityChanged(int row)
{
    TKLVEdit *quantity = m_rows.at(row - 1).quantity;
    if (quantity->text().isEmpty()) {
        // Setting the text comes back here with "0".
        quantity->setText(QStringLiteral("0"));
        return;
    }
    // The gross text has to be written first, since both calls below read it back.
    m_rows[row - 1].gross->setText(grossOf(row));
    updateTotal();
    updatePaymentMethod();
}

void TForm1::updateTotal()
{
    // Adds up the gross texts as shown instead of starting from the quantities, so the total
    // agrees with the rows on the screen: one of row 1 (158,60) and one of row 3 (488,00) give
    // 646,60. Text that does not convert is left out.
    Amount total;
    for (const Row &row : std::as_const(m_rows)) {
        const QString gross = row.gross->text();
        if (TextConvertsAsNumber(gross))
            total += KwotaZTekstu(gross);
    }
    m_razem->setText(FormatAmount(total));
}

void TForm1::updatePaymentMethod()
{
    // A row counts as ordered when its gross is above zero. Row 3 by itself gives the pro-forma
    // method; adding row 1 to it, or ordering nothing, gives cash on delivery.
    bool otherOrdered = false;
    for (int n = 1; n <= OrderProducts::Count; ++n) {
        if (n != OrderProducts::ProFormaRow &&
            KwotaZTekstu(m_rows.at(n - 1).gross->text()) > Amount())
            otherOrdered = true;
    }
    const bool proForma =
        KwotaZTekstu(m_rows.at(OrderProducts::ProFormaRow - 1).gross->text()) > Amount();
    m_metoda->setText(!otherOrdered && proForma ? MethodProForma : MethodCashOnDelivery);
}

void TForm1::contactChanged()
{
    // Of the contact fields only the telephone decides: six characters after trimming are enough,
    // while "12345 " is not.
    m_sendButton->setEnabled(m_telefon->text().trimmed().size() > 5);
}

void TForm1::disableOtherWindows()
{
    // The order window is among those disabled. Windows hidden or already disabled are not
    // recorded, so enableOtherWindows gives back only what was taken here. The wait window is left
    // out because its cancel button must keep working.
    m_disabledWindows.clear();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window == m_pleaseWait.get() || !window->isVisible() || !window->isEnabled())
            continue;
        window->setEnabled(false);
        m_disabledWindows.append(window);
    }
}

void TForm1::enableOtherWindows()
{
    for (const QPointer<QWidget> &window : std::as_const(m_disabledWindows)) {
        if (window)
            window->setEnabled(true);
    }
    m_disabledWindows.clear();
}

TForm1::PostResult TForm1::postOrder(const QByteArray &body, QByteArray &replyBody)
{
    const QString scheme = m_orderUrl.scheme().toLower();
    if (!m_orderUrl.isValid() || (scheme != u"http"_qs && scheme != u"https"_qs))
        return PostResult::Failed;

    QNetworkRequest request = MakerRequest(m_orderUrl, QByteArrayLiteral("KLV UTILHTTP"));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));

    QNetworkReply *reply = m_http.post(request, body);
    QEventLoop loop;
    // abort() makes the reply emit finished, so the deadline and a cancel end the loop by the same
    // path as a normal answer.
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The whole send is limited, not only its silences: a server that trickles must end too.
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    // Tells the user's cancel from the deadline, which aborts the reply as well; only a cancel is
    // passed over without a message.
    bool cancelled = false;
    const QMetaObject::Connection cancel =
        connect(m_pleaseWait.get(), &TPleaseWait::cancelRequested, reply, [reply, &cancelled] {
            cancelled = true;
            reply->abort();
        });
    // If the reply has finished already, its signal is past and nothing would end the loop.
    if (!reply->isFinished()) {
        deadline.start(std::max(0, m_sendTimeoutMs));
        loop.exec();
    }
    // The lambda writes to a local variable, and the reply outlives this call until its deferred
    // deletion, so the connection has to go before the return.
    disconnect(cancel);
    // A reply with a status carries the server's answer even when the status is an error.
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    // An HTTP error page thus counts as delivered and its body is still handed to the caller; an
    // error without any status, such as a refused connection, is a failure.
    const bool ok = !cancelled && (reply->error() == QNetworkReply::NoError || answered);
    if (ok)
        replyBody = reply->readAll();
    reply->deleteLater();
    if (cancelled)
        return PostResult::Cancelled;
    return ok ? PostResult::Delivered : PostResult::Failed;
}

void TForm1::showMessage(const QString &text)
{
    OrderFormMessages *messages = m_messages ? m_messages : &m_ownMessages;
    messages->showMessage(this, text);
}

void TForm1::SpeedButton1Click()
{
    // postOrder lets events run, so another call could arrive here before the first order is done.
    if (m_sending)
        return;
    m_sending = true;
    m_sendButton->setEnabled(false);
    m_closeButton->setEnabled(false);
    disableOtherWindows();
    m_pleaseWait->showOver(this);

    OrderFields order;
    order.nazwisko = m_nazwisko->text();
    order.firma = m_firma->text();
    order.adres = m_adres->text();
    order.miasto = m_miasto->text();
    order.telefon = m_telefon->text();
    order.mail = m_mail->text();
    order.nip = m_nip->text();
    order.metoda = m_metoda->text();
    for (int n = 1; n <= OrderProducts::Count; ++n) {
        const int quantity = quantityOf(n);
        if (quantity > 0)
            order.rows.append(
                {n, quantity, m_productNames.at(n - 1), m_rows.at(n - 1).gross->text()});
    }
    order.razem = m_razem->text();

    QByteArray reply;
    // A delivered reply earns the thanks only if its bytes contain "KLV"; any other answer, even
    // one with status 200, is reported as a failure.
    const PostResult result = postOrder(BuildOrderBody(order), reply);

    enableOtherWindows();
    m_pleaseWait->hide();
    // Given up by the user: nothing to tell; the order can be sent again or the program started.
    if (result != PostResult::Cancelled)
        showMessage(result == PostResult::Delivered && reply.contains("KLV") ? ThankYou : Failure);
    // The buttons come back only after the message call has returned, so neither a send nor a
    // close can start from them before that.
    m_sendButton->setEnabled(true);
    m_closeButton->setEnabled(true);
    m_sending = false;
}
