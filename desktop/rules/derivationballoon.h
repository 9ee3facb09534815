#pragma once

// "Skąd ta kwota?" on a page: a right click on a box, or F9 on the focused box, shows how the
// recalculation computes it in a balloon beside the box. Every box the derivation names is a
// link in the message panel's form ("PIT37b#P89"); following it opens that box on its page and
// form and gives it the focus mark.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class PageWindow;
class QMdiArea;
class SetContext;
class TBalloonHint;
class TKLVEditField;

class DerivationBalloons : public QObject
{
    Q_OBJECT

public:
    // The pages are those of area; context is the open set's; followLink opens a box as the
    // message panel's links do.
    DerivationBalloons(QMdiArea &area, std::function<SetContext &()> context,
                       std::function<void(const QString &link)> followLink, QObject *parent);

    // Asks a page window's boxes for their derivations (done for every page the area shows).
    void watch(PageWindow &page);
    // Shows the balloon of a box of a page.
    void explain(PageWindow &page, TKLVEditField &field);
    // The balloon of a page if one has been shown there.
    static TBalloonHint *balloonOf(const PageWindow &page);

protected:
    // A sub-window's page is replaced by another one of its form (the page buttons): the new page
    // is watched as it comes in.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followLink(const QString &link);

    QMdiArea &m_area;
    std::function<SetContext &()> m_context;
    std::function<void(const QString &)> m_followLink;
};
