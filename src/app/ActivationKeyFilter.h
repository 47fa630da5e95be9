#pragma once

#include <QObject>

// Enter, Return and Space swallowed on the widgets it is installed on: no button fires and
// no field changes by them.
class ActivationKeyFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
