// The least any viewer does before its first picture of a BINARY COMTRADE record, as a whole
// process to hold Tavlon's opening against: the data file read through a 1 MB buffer, the
// int16 analog samples put into one column per channel (in huge pages where the kernel gives
// them), and a min/max envelope of every 16 samples. One thread; the counts are given, no
// header is read.
//   open_floor DATFILE ANALOG DIGITAL_WORDS   -> the sample count and a checksum
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: open_floor DATFILE ANALOG DIGITAL_WORDS\n");
    return 2;
  }
  const long analog = std::atol(argv[2]), words = std::atol(argv[3]);
  if (analog < 1 || analog > 64 || words < 0 || words > 4096) {
    std::fprintf(stderr, "open_floor: 1 to 64 analog channels, 0 to 4096 digital words\n");
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  const size_t row = 8 + 2 * static_cast<size_t>(analog) + 2 * static_cast<size_t>(words);
  const size_t rows = static_cast<size_t>(st.st_size) / row;
  const size_t blocks = rows / 16;
  constexpr size_t kHuge = size_t{2} << 20;
  const size_t columnBytes = (static_cast<size_t>(analog) * rows * 2 + kHuge) & ~(kHuge - 1);
  auto* columns = static_cast<int16_t*>(std::aligned_alloc(kHuge, columnBytes));
  if (!columns) return 1;
  madvise(columns, columnBytes, MADV_HUGEPAGE);
  std::vector<int16_t> envelope(static_cast<size_t>(analog) * blocks * 2);
  const size_t perFill = std::max<size_t>(1, (size_t{1} << 20) / (row * 16));
  std::vector<uint8_t> buffer(perFill * row * 16);
  long long sum = 0;
  for (size_t b = 0; b < blocks; b += perFill) {
    const size_t count = std::min(perFill, blocks - b);
    const size_t want = count * row * 16;
    if (pread(fd, buffer.data(), want, static_cast<off_t>(b * 16 * row)) !=
        static_cast<ssize_t>(want)) {
      std::perror("read");
      return 1;
    }
    for (size_t k = 0; k < count; ++k) {
      int16_t block[64][16];
      for (int r = 0; r < 16; ++r) {
        const uint8_t* at = buffer.data() + (k * 16 + static_cast<size_t>(r)) * row + 8;
        for (long c = 0; c < analog; ++c) std::memcpy(&block[c][r], at + 2 * c, 2);
      }
      const size_t block16 = b + k;
      for (long c = 0; c < analog; ++c) {
        const auto [lo, hi] = std::minmax_element(block[c], block[c] + 16);
        std::memcpy(columns + static_cast<size_t>(c) * rows + block16 * 16, block[c], 32);
        envelope[(static_cast<size_t>(c) * blocks + block16) * 2] = *lo;
        envelope[(static_cast<size_t>(c) * blocks + block16) * 2 + 1] = *hi;
        sum += *hi - *lo;
      }
    }
  }
  std::printf("%zu samples, %lld\n", rows, sum);
  std::free(columns);
  close(fd);
  return 0;
}
