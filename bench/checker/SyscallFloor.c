/* The least a scan can do on Linux, as a yardstick: one thread walks the tree with getdents
 * (readdir), and for every file whose extension is on the list opens it relative to its
 * folder, reads three bytes and closes it. No stat, no path building, no result list beyond a
 * count. Prints the walk's time in milliseconds and the number of marked files.
 *   quarrin_syscall_floor DIR */

#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static const char* const listed[] = {"php", "asp", "txt", "js", "html"};

static int Listed(const char* name) {
    const char* dot = strrchr(name, '.');
    if (!dot)
        return 0;
    for (size_t i = 0; i < sizeof listed / sizeof listed[0]; ++i) {
        if (strcasecmp(dot + 1, listed[i]) == 0)
            return 1;
    }
    return 0;
}

static long Walk(int folder) {
    DIR* listing = fdopendir(folder);
    if (!listing) {
        close(folder);
        return 0;
    }
    long found = 0;
    const struct dirent* entry;
    while ((entry = readdir(listing)) != NULL) {
        const char* name = entry->d_name;
        if (entry->d_type == DT_DIR) {
            if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
                continue;
            const int sub = openat(dirfd(listing), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
            if (sub >= 0)
                found += Walk(sub);
        } else if (entry->d_type == DT_REG && Listed(name)) {
            const int file = openat(dirfd(listing), name, O_RDONLY | O_NONBLOCK);
            if (file < 0)
                continue;
            unsigned char start[3] = {0, 0, 0};
            if (read(file, start, 3) == 3 && start[0] == 0xEF && start[1] == 0xBB &&
                start[2] == 0xBF)
                ++found;
            close(file);
        }
    }
    closedir(listing);
    return found;
}

int main(int argc, char* argv[]) {
    if (argc != 2) {
        fprintf(stderr, "usage: quarrin_syscall_floor DIR\n");
        return 2;
    }
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const int root = open(argv[1], O_RDONLY | O_DIRECTORY);
    const long found = root < 0 ? -1 : Walk(root);
    clock_gettime(CLOCK_MONOTONIC, &end);
    const double ms = (double)(end.tv_sec - start.tv_sec) * 1e3 +
                      (double)(end.tv_nsec - start.tv_nsec) / 1e6;
    printf("%.3f %ld\n", ms, found);
    return found < 0 ? 1 : 0;
}
