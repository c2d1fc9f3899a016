#ifndef ZELK_ACCESSIBILITY_H
#define ZELK_ACCESSIBILITY_H

class QLabel;
class QWidget;

// Names and describes the window's widgets for screen readers: the search
// box (after its label as well), the card editor and the card list. The
// fields of the status bar are named as they are made (see nameStatusField).
void describeForAccessibility(QWidget *searchBox, QLabel *findLabel, QWidget *editor,
                              QWidget *cardList);

#endif
