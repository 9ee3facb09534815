/*
 * Runs TKLVMessage and the free helpers ShowInformation and AskQuestion against a
 * ScriptedMessageService, which records requests instead of opening windows. A test builds the
 * service first and then a TKLVMessage that refers to it, queues an answer before the request that
 * is to use it, makes its calls and reads the record back. Service and messages are locals of the
 * test, so no collected line or queued answer carries over. QTEST_GUILESS_MAIN is enough because
 * no widget is created.
 */
#include "desktop/sets/messageservice.h"

#include <QTest>

using namespace Qt::StringLiterals;

class MessagesTest : public QObject
{
    Q_OBJECT

private slots:
    // Each line is trimmed, then joined to the text so far by a line feed. Text that is still
    // empty is replaced instead, so "   " followed by "x" gives "x" and not "\nx".
    void addInfo_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("accumulated");
        QTest::addColumn<bool>("isMessage");

        QTest::newRow("nothing added") << QStringList{} << QString() << false;
        QTest::newRow("first line has no leading line feed")
            << QStringList{u"  Pierwsza  "_s} << u"Pierwsza"_s << true;
        QTest::newRow("lines joined by line feeds")
            << QStringList{u"a"_s, u" b"_s, u"c "_s} << u"a\nb\nc"_s << true;
        QTest::newRow("blank text replaced, not extended")
            << QStringList{u"   "_s, u"x"_s} << u"x"_s << true;
        QTest::newRow("only blanks is no message")
            << QStringList{u" "_s, u"\t"_s} << QString() << false;
        // The second line trims to nothing, yet its line feed is still added; the sum "a\n" is not
        // trimmed again.
        QTest::newRow("blank line after text still adds a break")
            << QStringList{u"a"_s, u"  "_s} << u"a\n"_s << true;
    }
    void addInfo()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, accumulated);
        QFETCH(bool, isMessage);
        ScriptedMessageService service;
        TKLVMessage messages(service);
        for (const QString &line : lines)
            messages.AddInfo(line);
        QCOMPARE(messages.accumulatedText(), accumulated);
        QCOMPARE(messages.IsMessage(), isMessage);
        // AddInfo only collects; nothing may reach the service before one of the Show calls.
        QVERIFY(service.calls().isEmpty());
    }

    void allVariantsShowAccumulatedTextThenClearIt_data()
    {
        QTest::addColumn<int>("variant");
        QTest::newRow("ShowInfoALL") << 0;
        QTest::newRow("ShowEditInfoALL") << 1;
        QTest::newRow("ShowChooseALL") << 2;
    }
    void allVariantsShowAccumulatedTextThenClearIt()
    {
        QFETCH(int, variant);
        ScriptedMessageService service;
        // The answer matters only to the ShowChooseALL row, which must hand back 2, the second
        // button.
        service.queueAnswer(2);
        TKLVMessage messages(service);
        messages.AddInfo(u"Brak numeru NIP"_s);
        messages.AddInfo(u"Brak podpisu"_s);
        int result = 0;
        if (variant == 0)
            messages.ShowInfoALL(u"Informacja"_s, u"Koniec"_s, MessageKind::Information, 0);
        else if (variant == 1)
            messages.ShowEditInfoALL(u"Informacja"_s, u"Koniec"_s, MessageKind::Error, 10);
        else
            result = messages.ShowChooseALL(u"Informacja"_s, u"Dalej?"_s, u"&TAK"_s, u"&NIE"_s,
                                            QString());
        QCOMPARE(service.calls().size(), 1);
        const auto &call = service.calls().first();
        const QString tail = variant == 2 ? u"Dalej?"_s : u"Koniec"_s;
        // The collected lines come first, then a line feed, then the text of the call itself.
        QCOMPARE(call.text, u"Brak numeru NIP\nBrak podpisu\n"_s + tail);
        QCOMPARE(call.caption, u"Informacja"_s);
        QVERIFY(messages.accumulatedText().isEmpty());
        QVERIFY(!messages.IsMessage());
        if (variant == 1) {
            QCOMPARE(call.request, ScriptedMessageService::Request::EditInfo);
            QCOMPARE(call.kind, '!');
            QCOMPARE(call.number, 10);
        }
        if (variant == 2) {
            QCOMPARE(result, 2);
            // The empty third label is left out, so the service sees two buttons.
            QCOMPARE(call.buttons, (QStringList{u"&TAK"_s, u"&NIE"_s}));
        }
    }

    // The helpers take the caption after the text, while the record keeps the two by name, so
    // different strings reveal a swap. Answer 3 must come back as QuestionAnswer::Third.
    void helpersPassTheirArgumentsInOrder()
    {
        ScriptedMessageService service;
        TKLVMessage messages(service);
        ShowInformation(messages, u"Wersja 1"_s, u"Informacja"_s, 0);
        service.queueAnswer(3);
        const QuestionAnswer answer = AskQuestion(messages, u"Pytanie"_s, u"Nowy"_s, u"Wczytaj"_s,
                                                  u"Anuluj"_s, u"Informacja"_s);
        QCOMPARE(answer, QuestionAnswer::Third);
        QCOMPARE(service.calls().size(), 2);
        const auto &info = service.calls().at(0);
        QCOMPARE(info.request, ScriptedMessageService::Request::Info);
        QCOMPARE(info.text, u"Wersja 1"_s);
        QCOMPARE(info.caption, u"Informacja"_s);
        QCOMPARE(int(info.kind), 105);
        QCOMPARE(info.number, 0);
        const auto &question = service.calls().at(1);
        QCOMPARE(question.caption, u"Informacja"_s);
        QCOMPARE(question.text, u"Pytanie"_s);
        QCOMPARE(question.buttons, (QStringList{u"Nowy"_s, u"Wczytaj"_s, u"Anuluj"_s}));
    }

    void missingLibraryAnswersMinusOneAndShowsNothing()
    {
        ScriptedMessageService service;
        service.setMissing(true);
        // Answer 1 is queued but must not be used: a missing library gives Unavailable, not the
        // first button.
        service.queueAnswer(1);
        TKLVMessage messages(service);
        QCOMPARE(AskQuestion(messages, u"Czy kontynuować?"_s, u"&TAK"_s, u"&NIE"_s, QString(),
                             u"Informacja"_s),
                 QuestionAnswer::Unavailable);
        ShowInformation(messages, u"Tekst"_s, u"Informacja"_s, 0);
        messages.AddInfo(u"linia"_s);
        QCOMPARE(messages.ShowChooseALL(u"c"_s, u"t"_s, u"a"_s, u"b"_s, QString()), -1);
        QVERIFY(service.calls().isEmpty());
        // AskQuestion, ShowInformation and ShowChooseALL count as one attempt each; AddInfo makes
        // none.
        QCOMPARE(service.attempts(), 3);
        // Even unseen, the collected lines are used up.
        QVERIFY(!messages.IsMessage());
    }

    // No answer is queued here. With two labels the result is Second, since the empty third one
    // does not count; with three it is Third.
    void unansweredQuestionCountsAsTheLastButton()
    {
        ScriptedMessageService service;
        TKLVMessage messages(service);
        QCOMPARE(AskQuestion(messages, u"?"_s, u"&TAK"_s, u"&NIE"_s, QString(), u"Informacja"_s),
                 QuestionAnswer::Second);
        QCOMPARE(AskQuestion(messages, u"?"_s, u"a"_s, u"b"_s, u"c"_s, u"Informacja"_s),
                 QuestionAnswer::Third);
    }

    // Both input errors give number 10 and start with a fixed line; the conversion row then
    // appends the exception's own text, the date row a fixed hint without the rejected date. The
    // other exception passes its text unchanged with number 0.
    void errorBoxTexts_data()
    {
        QTest::addColumn<int>("errorKind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("conversion")
            << 0 << u"Błędnie wprowadzona wartość.\n\r'12,x' nie jest liczbą"_s << 10;
        QTest::newRow("date")
            << 1 << u"Błędnie wprowadzona data.\n\rNaciśnij ESC aby przywrócić poprzednią."_s << 10;
        QTest::newRow("other") << 2 << u"Unable to write to /tmp/x/1.qz5"_s << 0;
    }
    void errorBoxTexts()
    {
        QFETCH(int, errorKind);
        QFETCH(QString, text);
        QFETCH(int, number);
        ScriptedMessageService service;
        TKLVMessage messages(service);
        if (errorKind == 0)
            messages.ShowError(ConversionError(u"'12,x' nie jest liczbą"_s.toStdString()));
        else if (errorKind == 1)
            messages.ShowError(DateInputError("31-02-2004"));
        else
            messages.ShowError(std::runtime_error("Unable to write to /tmp/x/1.qz5"));
        QCOMPARE(service.calls().size(), 1);
        const auto &call = service.calls().first();
        QCOMPARE(call.caption, u"Informacja - Błąd"_s);
        QCOMPARE(call.text, text);
        // 33 is the code of '!', the kind the ShowEditInfoALL row gets for MessageKind::Error.
        QCOMPARE(int(call.kind), 33);
        QCOMPARE(call.number, number);
    }
};

QTEST_GUILESS_MAIN(MessagesTest)
#include "tst_messages.moc"
