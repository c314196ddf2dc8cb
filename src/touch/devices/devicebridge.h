#pragma once
// The engine's displays, second screen and scale on the sales screen's
// devices: the pole and 8-digit displays as serial devices driven with the
// customer display's layouts and escapes, the second screen as this
// station's rows in the store, the scale through the weighing step.

#include "touch/devices/touchoutputs.h"

#include <QStringList>

namespace vn::touch {

class SecondScreen;
class SerialDevice;
class ScaleReader;
class TouchSettings;

class DeviceOutputs : public TouchOutputs {
public:
    // `screen` may be null: a station without a second screen.
    DeviceOutputs(SerialDevice& pole, SerialDevice& eight, SecondScreen* screen)
        : m_pole(pole), m_eight(eight), m_screen(screen)
    {
    }
    void pole(const PoleShow& show) override;
    bool poleReady(int port) override;
    void digits(const QString& value, int indicator) override;
    void summary(const ScreenSummary& s) override;
    void appendRow(const ScreenRow& row, const QStringList& fields) override;
    void refreshRow(const ScreenRow& row, const QStringList& fields) override;
    void synchronise(const QList<ScreenRow>& rows, const QStringList& fields) override;

private:
    SerialDevice& m_pole;
    SerialDevice& m_eight;
    SecondScreen* m_screen;
};

class DeviceScale : public TouchScale {
public:
    DeviceScale(const TouchSettings& ts, ScaleReader& reader, SerialDevice& scale, const bool& pnoweight)
        : m_ts(ts), m_reader(reader), m_scale(scale), m_pnoweight(pnoweight)
    {
    }
    WeighResult weigh(const WeighAsk& ask) override;

private:
    const TouchSettings& m_ts;
    ScaleReader& m_reader;
    SerialDevice& m_scale;
    const bool& m_pnoweight;
};

} // namespace vn::touch
