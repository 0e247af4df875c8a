#pragma once

#include <QWidget>

// One line of text in the style the pictures carry their own words: amber
// Liberation Sans Bold with a thin black outline, capitals 11 pixels high,
// centred in the widget. It takes no pointer input, so the window beneath
// behaves as if it were not there.
class OutlinedText : public QWidget
{
    Q_OBJECT

public:
    explicit OutlinedText(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
