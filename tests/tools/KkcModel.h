// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small word-pair model in the layout of Debian's libkkc-data (folder
// sorted3): a marisa trie of "reading/written form" keys, data.1gram (6 bytes
// a key id: cost, back-off, unused), data.2gram (12 bytes a pair: next id,
// previous id, cost, back-off) and data.3gram (10 bytes a triple: next id,
// index of the pair before it in data.2gram, cost), little-endian; a cost c
// stands for log10 p = -8 c / 65535.
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <marisa.h>
#include <vector>

namespace vekora::test {

struct KkcModel {
    struct Unigram {
        QString key;  // "reading/written", or "</s>"
        double log10p;
    };
    struct Bigram {
        QString previous, next;
        double log10p;
    };
    // The pair (first, previous) must be among the bigrams.
    struct Trigram {
        QString first, previous, next;
        double log10p;
    };
    std::vector<Unigram> unigrams;
    std::vector<Bigram> bigrams;
    std::vector<Trigram> trigrams;

    bool write(const QString& dir) const {
        marisa::Keyset keys;
        std::vector<QByteArray> utf8;
        for (const Unigram& u : unigrams) utf8.push_back(u.key.toUtf8());
        for (const QByteArray& k : utf8) keys.push_back(k.constData(), static_cast<std::size_t>(k.size()));
        marisa::Trie trie;
        trie.build(keys);
        QHash<QString, std::uint32_t> id;
        marisa::Agent agent;
        for (const Unigram& u : unigrams) {
            const QByteArray k = u.key.toUtf8();
            agent.set_query(k.constData(), static_cast<std::size_t>(k.size()));
            if (!trie.lookup(agent)) return false;
            id.insert(u.key, static_cast<std::uint32_t>(agent.key().id()));
        }
        QByteArray one(static_cast<qsizetype>(trie.num_keys()) * 6, '\0');
        for (const Unigram& u : unigrams) put16(one.data() + id.value(u.key) * 6, cost(u.log10p));
        QByteArray two;
        QHash<QString, std::uint32_t> pairRecord;
        for (const Bigram& b : bigrams) {
            char rec[12] = {};
            put32(rec, id.value(b.next));
            put32(rec + 4, id.value(b.previous));
            put16(rec + 8, cost(b.log10p));
            pairRecord.insert(b.previous + u'\t' + b.next, static_cast<std::uint32_t>(two.size() / 12));
            two.append(rec, 12);
        }
        QByteArray three;
        for (const Trigram& t : trigrams) {
            const auto pair = pairRecord.constFind(t.first + u'\t' + t.previous);
            if (pair == pairRecord.cend()) return false;
            char rec[10] = {};
            put32(rec, id.value(t.next));
            put32(rec + 4, *pair);
            put16(rec + 8, cost(t.log10p));
            three.append(rec, 10);
        }
        try {
            trie.save(QFile::encodeName(dir + QStringLiteral("/data.1gram.index")).constData());
        } catch (const marisa::Exception&) {
            return false;
        }
        return writeFile(dir + QStringLiteral("/data.1gram"), one) && writeFile(dir + QStringLiteral("/data.2gram"), two) &&
               writeFile(dir + QStringLiteral("/data.3gram"), three);
    }

private:
    static std::uint16_t cost(double log10p) { return static_cast<std::uint16_t>(std::lround(-log10p * 65535.0 / 8.0)); }
    static void put16(char* p, std::uint16_t v) { std::memcpy(p, &v, sizeof v); }
    static void put32(char* p, std::uint32_t v) { std::memcpy(p, &v, sizeof v); }
    static bool writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
};

}  // namespace vekora::test
