#pragma once
#include <QColor>
#include <QImage>
#include <QWidget>

// A painted progress bar whose text ("Statement %NN") shows inverted over the
// filled and the empty part. Setting Position paints at once, so a loop that
// advances the bar shows every step without processing events.
class TNKProgress : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)

public:
    explicit TNKProgress(QWidget *parent = nullptr);

    QString About() const { return QStringLiteral("s1.03"); }
    void SetAbout(const QString &) {}

    double Position() const { return m_position; }
    // Negative values and the current value are ignored; above Max the
    // position stays but the bar repaints.
    void SetPosition(double value);
    double Max() const { return m_max; }
    void SetMax(double value);
    QString Statement() const { return m_statement; }
    void SetStatement(const QString &text);
    QColor ForeColor() const { return m_foreColor; }
    void SetForeColor(const QColor &colour);
    QColor BackColor() const { return m_backColor; }
    void SetBackColor(const QColor &colour);

    // The percentage of the position and the text drawn with it, always those
    // of the current values, painted or not.
    double CurValue() const;
    QString Text() const;

    QSize sizeHint() const override { return {100, 35}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render();

    double m_position = 0;
    double m_max = 100;
    QString m_statement;
    QColor m_foreColor = Qt::blue;
    QColor m_backColor = Qt::white;
    QImage m_bar;
};
