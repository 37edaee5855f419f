#include <cstdio>

int main() {
    std::puts("twinklenook");
    return 0;
}
