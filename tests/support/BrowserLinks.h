#pragma once

#include <QTest>
#include <QTextBrowser>

// Clicks the link whose text is text in the page on view, as a user does.
inline void ClickLink(QTextBrowser* web, const QString& text)
{
    QTextCursor link = web->document()->find(text);
    QVERIFY2(!link.isNull(), qPrintable(text));
    link.setPosition(link.selectionStart() + 2);
    web->setTextCursor(link);
    web->ensureCursorVisible();
    QTest::mouseClick(web->viewport(), Qt::LeftButton, {}, web->cursorRect(link).center());
}
