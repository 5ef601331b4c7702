/*
 * Adds a child, then throws, so construction fails with the child already attached.
 */
#include "HalfMadeWidget.h"

#include <QLineEdit>

HalfMadeWidget::HalfMadeWidget(QWidget* parent) : QWidget(parent) {
    new QLineEdit(this);
    RunOutOfMemory();
}
