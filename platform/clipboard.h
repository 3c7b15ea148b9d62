// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

namespace platform {

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    virtual void setImage(const QImage& image) = 0;
    // A null image when the clipboard holds no picture or cannot be read. Never waits much
    // longer than a quarter of a second, whoever holds the clipboard.
    virtual QImage image() const = 0;
    virtual void clear() = 0;
};

class QtClipboard final : public Clipboard {
  public:
    void setImage(const QImage& image) override;
    QImage image() const override;
    void clear() override;

  private:
    QImage placed_; // the picture this program last put on the clipboard
};

// A clipboard kept in memory, for headless code.
class MemoryClipboard final : public Clipboard {
  public:
    void setImage(const QImage& image) override { image_ = image; }
    QImage image() const override { return image_; }
    void clear() override { image_ = QImage(); }

  private:
    QImage image_;
};

} // namespace platform
