#pragma once

#include <QTest>
#include <QWidget>
#include <QWindow>

// The three ways a player or the program closes a window.
enum class CloseAction { Escape, CloseButton, CloseCall };
Q_DECLARE_METATYPE(CloseAction)

inline void AddCloseRows(const char* suffix = "")
{
    QTest::newRow(qPrintable(QString("escape") + suffix)) << CloseAction::Escape;
    QTest::newRow(qPrintable(QString("close button") + suffix)) << CloseAction::CloseButton;
    QTest::newRow(qPrintable(QString("close()") + suffix)) << CloseAction::CloseCall;
}

inline void Close(QWidget* window, CloseAction action)
{
    switch (action) {
    case CloseAction::Escape:
        QTest::keyClick(window, Qt::Key_Escape);
        break;
    case CloseAction::CloseButton:
        // What the window system does for the title bar's close button.
        window->windowHandle()->close();
        break;
    case CloseAction::CloseCall:
        window->close();
        break;
    }
}
