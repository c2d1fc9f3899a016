#ifndef ZELK_STATUSFIELD_H
#define ZELK_STATUSFIELD_H

#include <QString>

class QLabel;

// Names a field of the status bar for screen readers, which then read it
// by what it is and what it says ("Card number: Card 2") and hear of every
// new text. A field is named before it is given any text.
void nameStatusField(QLabel *label, const QString &name, const QString &description);

#endif
