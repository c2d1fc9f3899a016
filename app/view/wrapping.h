#ifndef ZELK_WRAPPING_H
#define ZELK_WRAPPING_H

#include <QStringView>
#include <QTextOption>

// Qt's word wrap takes time quadratic in the length of a run without a
// break opportunity: a card holding a long base64 line or binary data would
// freeze the window for minutes, on screen or on paper. Text with a run of
// more than this many characters without a space wraps anywhere instead.
constexpr qsizetype LongestWordToWrap = 1000;

// How the text wraps: at word boundaries (a word wider than the line
// anywhere), or anywhere when it holds a run longer than LongestWordToWrap.
QTextOption::WrapMode wrapModeFor(QStringView text);

#endif
