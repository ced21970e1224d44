// Progress: a value kept inside a minimum..maximum range, with conversions to and from a
// fraction of the range; the secondary base of the toolkit's value widgets.
#pragma once

class Progress {
public:
    Progress() = default;
    Progress(double minimumValue, double maximumValue, double startValue);
    virtual ~Progress() = default;
    Progress(const Progress&) = default;
    Progress& operator=(const Progress&) = default;

    // Each stores, then sets the current value again with force. An end that is not a number is
    // refused with a logged error.
    virtual void setRange(double minimumValue, double maximumValue);
    virtual void setMinimum(double minimumValue);
    virtual void setMaximum(double maximumValue);
    virtual double getSpan() const { return maximum - minimum; }
    virtual double getMinimum() const { return minimum; }
    virtual double getMaximum() const { return maximum; }
    // Without force an unchanged value does nothing; else the value is clamped to at most the
    // maximum, then to at least the minimum (the minimum wins in an inverted range). A value that
    // is not a number is refused with a logged error.
    virtual void setValue(bool force, double newValue);
    virtual double getValue() const { return value; }
    virtual void setProgress(bool force, double newValue) { setValue(force, newValue); }
    virtual double getProgress() const { return getValue(); }
    virtual double getFraction() const { return toFraction(getValue()); }
    // 0 for an empty range.
    virtual double toFraction(double of) const;
    virtual void setFraction(double fraction) { setValue(false, minimum + getSpan() * fraction); }

    double minimum = 0.0;
    double maximum = 1.0;
    double value = 0.0;
};
