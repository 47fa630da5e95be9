#pragma once

#include "protocol/Bytes.h"
#include "protocol/LinkMode.h"

#include <QString>

// What a clone transfer needs of the console: the link in use, the echo of what it sends,
// raw bytes on the link and a message to the operator.
class CloneEngine {
public:
    virtual varno::LinkMode linkMode() const = 0;
    // Counts length sent bytes and shows them under label; no bytes = count only.
    virtual void Echo(int length, const varno::Bytes* bytes, const QString& label) = 0;
    // Bytes as they stand on the active link; false without one or when refused.
    virtual bool TransmitRaw(const varno::Bytes& bytes) = 0;
    // An error or result in a box.
    virtual void Prompt(const QString& text) = 0;

protected:
    ~CloneEngine() = default;
};
