#pragma once

#include <QString>

// Shows every reported failure in an error message box captioned with title, with the failure's
// detail as the box's informative text: one box per failure, in the order they were reported.
// The boxes open after the event being handled ends; a failure reported while a box is open is
// shown after it.
void installMessageBoxHandler(const QString &title);
