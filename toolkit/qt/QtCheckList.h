#pragma once
// The check list's widget: it draws the rows the control lays out and passes presses
// and keys to the control. Assistive technology sees it as a list of check boxes
// (QtAccessible.cpp), told of every change the control makes.

#include "CheckLst.h"

#include <QColor>
#include <QElapsedTimer>
#include <QWidget>

#include <vector>

namespace qtbackend {

// What assistive technology was last told of a list, so that only changes are sent.
struct ReportedList {
    std::vector<TCheckBoxState> states;
    int itemIndex = -1;
    bool focused = false;
};

class ListWidget final : public QWidget {
public:
    ListWidget(TCheckListBox& list, QWidget* parent);

    TCheckListBox& List() const { return list_; }
    QRect ItemRect(int index) const;
    // Tells assistive technology what changed in the list since it was last told.
    void ReportChanges();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void DrawRow(QPainter& painter, const TCheckListRow& row, const QString& caption);

    TCheckListBox& list_;
    // Times the type-ahead prefix; any origin will do.
    QElapsedTimer clock_;
    ReportedList reported_;
};

// The contrast of two colours as WCAG defines it, from 1 (the same) to 21.
double ContrastRatio(QColor a, QColor b);

// Sends the accessibility events for what changed in `widget`'s list since `reported`,
// and brings `reported` up to date.
void ReportListChanges(ListWidget& widget, ReportedList& reported);
// Tells assistive technology that the current item has the focus, when the list has it.
void ReportFocusedItem(ListWidget& widget);
// Makes the window and the check lists known to Qt's accessibility as what they are.
void InstallAccessibility();

} // namespace qtbackend
