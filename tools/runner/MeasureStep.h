#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace varno::runner {

// LO..HI, both ends inside.
struct Limits {
    double low = 0;
    double high = 0;
    QString text; // as written: "0..7", "0x10..0x20"
};

// `measure NAME VALUE [UNIT] within LO..HI [marginal LO..HI]` or `measure NAME VALUE == TEXT`.
// The marginal band lies inside the limits: a value inside the limits but outside the band
// passes as marginal.
struct MeasureRule {
    QString name;
    QString value; // usually a captured value, filled in when the step runs
    QString unit;
    std::optional<Limits> within;
    std::optional<Limits> marginal;
    std::optional<QString> equals; // a text measurement
};

// The step's words after `measure`; the error names what is wrong.
std::variant<MeasureRule, QString> ParseMeasure(const QString& rest);

struct Measured {
    enum class Outcome { Pass, Marginal, Fail };
    Outcome outcome = Outcome::Fail;
    QString value; // as measured, captured values filled in
};

Measured EvaluateMeasure(const MeasureRule& rule, const QString& value);

// "0..7 dBm, marginal 1..6" or "== \"VGW-SIM\"": what the value was held against.
QString Validators(const MeasureRule& rule);
// The same, one validator a text, without the unit: "within 0..7", "marginal 1..6".
QStringList ValidatorList(const MeasureRule& rule);
// "3 dBm".
QString WithUnit(const MeasureRule& rule, const QString& value);
// "power = 3 dBm within 0..7 dBm: pass".
QString Described(const MeasureRule& rule, const Measured& measured);
// "pass", "marginal", "fail".
QString OutcomeText(Measured::Outcome outcome);

} // namespace varno::runner
