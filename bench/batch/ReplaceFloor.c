/* The least a safe in-place rewrite of a tree does on Linux, as a yardstick: for every file,
 * read it whole, write its bytes unchanged to an unnamed file in the same folder, give that
 * a name and rename it over the file. With "durable", every 256 files are flushed with one
 * syncfs before their renames, and the renames with one more at the end: the grouped
 * durability veltran-cli uses. No conversion, no checks, no backups, one thread; pages up to
 * 16 MB, each read in one call.
 *   batch_replace_floor DIR [durable] */

#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { GroupFiles = 256, LargestFile = 1 << 24 };

struct Waiting {
    int folder;
    int content;
    char name[256];
};

static char buffer[LargestFile];
static struct Waiting group[GroupFiles];
static int waiting;
static int durable;

static int PutGroupInPlace(void) {
    if (waiting > 0 && durable && syncfs(group[0].content) != 0)
        return -1;
    for (int i = 0; i < waiting; ++i) {
        char self[64];
        snprintf(self, sizeof self, "/proc/self/fd/%d", group[i].content);
        if (linkat(AT_FDCWD, self, group[i].folder, ".floor-tmp", AT_SYMLINK_FOLLOW) != 0 ||
            renameat(group[i].folder, ".floor-tmp", group[i].folder, group[i].name) != 0)
            return -1;
        close(group[i].content);
    }
    waiting = 0;
    return 0;
}

static int Rewrite(int folder, const char* name) {
    const int source = openat(folder, name, O_RDONLY);
    if (source < 0)
        return -1;
    const ssize_t size = read(source, buffer, sizeof buffer);
    close(source);
    const int content = openat(folder, ".", O_TMPFILE | O_WRONLY, 0644);
    if (size < 0 || content < 0 || write(content, buffer, (size_t)size) != size)
        return -1;
    group[waiting].folder = folder;
    group[waiting].content = content;
    snprintf(group[waiting].name, sizeof group[waiting].name, "%s", name);
    return ++waiting == GroupFiles ? PutGroupInPlace() : 0;
}

/* Folders stay open until the end: a waiting file is renamed relative to its folder. */
static long Walk(int folder) {
    DIR* listing = fdopendir(dup(folder));
    if (!listing)
        return -1;
    long files = 0;
    for (struct dirent* entry; (entry = readdir(listing)) != NULL;) {
        if (entry->d_name[0] == '.')
            continue;
        if (entry->d_type == DT_DIR) {
            const int sub = openat(folder, entry->d_name, O_RDONLY | O_DIRECTORY);
            const long found = sub < 0 ? -1 : Walk(sub);
            if (found < 0)
                return -1;
            files += found;
        } else if (entry->d_type == DT_REG) {
            if (Rewrite(folder, entry->d_name) != 0)
                return -1;
            ++files;
        }
    }
    closedir(listing);
    return files;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: batch_replace_floor DIR [durable]\n");
        return 2;
    }
    durable = argc > 2 && strcmp(argv[2], "durable") == 0;
    const int root = open(argv[1], O_RDONLY | O_DIRECTORY);
    const long files = root < 0 ? -1 : Walk(root);
    if (files < 0 || PutGroupInPlace() != 0 || (durable && syncfs(root) != 0)) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
