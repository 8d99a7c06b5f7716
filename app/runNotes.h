#pragma once

class QWidget;

namespace tessellor {

// What a user may not expect of the run just ended, each said in a box over the window, one
// after the other: a blank colour that also stands inside stored chips, and, once a session,
// that a JPEG map's changed colours keep equal-looking chips apart.
class TRunNotes
{
public:
    void Show(QWidget *parent);
    // After a run on a JPEG map whose chips often only look alike, when not said yet.
    bool JpegHintDue() const;

private:
    bool jpegHintShown = false; // the hint is the same for every JPEG map
};

} // namespace tessellor
