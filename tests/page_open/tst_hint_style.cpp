#include "app/startup.h"

#include <QApplication>
#include <QImage>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The program's style paints tall scroll bars in bands: the pixels must be the toolkit's own.
class TestHintStyle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scrollBarsAreTheToolkitsPixels_data();
    void scrollBarsAreTheToolkitsPixels();
};

void TestHintStyle::initTestCase()
{
    InstallHintTimes();
    const auto *program = qobject_cast<QProxyStyle *>(QApplication::style());
    QVERIFY(program);
    // The bands are for the toolkit's own style, which the program runs with here.
    QCOMPARE(program->baseStyle()->name().toLower(), u"fusion"_s);
}

void TestHintStyle::scrollBarsAreTheToolkitsPixels_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("pressed");
    QTest::newRow("one band") << 64 << 0 << false;
    QTest::newRow("one line more") << 65 << 10 << false;
    QTest::newRow("page window") << 700 << 300 << false;
    QTest::newRow("at the end") << 1000 << 1000 << false;
    QTest::newRow("odd height") << 517 << 777 << false;
    QTest::newRow("slider held") << 700 << 450 << true;
}

void TestHintStyle::scrollBarsAreTheToolkitsPixels()
{
    QFETCH(int, height);
    QFETCH(int, value);
    QFETCH(bool, pressed);
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 1000);
    bar.setPageStep(150);
    bar.setValue(value);
    bar.resize(bar.sizeHint().width(), height);
    bar.setSliderDown(pressed);
    const auto render = [&bar] {
        QImage image(bar.size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        bar.render(&image);
        return image;
    };
    const QImage banded = render();

    // The same bar painted by the style underneath, in one piece.
    const auto *program = qobject_cast<QProxyStyle *>(QApplication::style());
    QVERIFY(program);
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(program->baseStyle()->name()));
    QVERIFY(plain);
    bar.setStyle(plain.get());
    const QImage whole = render();
    bar.setStyle(nullptr);

    QCOMPARE(banded.size(), whole.size());
    int differing = 0;
    for (int y = 0; y < banded.height(); ++y) {
        for (int x = 0; x < banded.width(); ++x)
            differing += banded.pixel(x, y) != whole.pixel(x, y);
    }
    QCOMPARE(differing, 0);
    // Something was painted: the bar is not the background it was painted on.
    QVERIFY(banded.pixel(banded.width() / 2, banded.height() / 2) != QColor(Qt::magenta).rgb());
}

QTEST_MAIN(TestHintStyle)
#include "tst_hint_style.moc"
