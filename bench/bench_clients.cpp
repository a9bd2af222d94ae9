/*
 * Draws client records and key lists from seeded generators. GenerateClients makes one BenchRandom
 * and hands it by reference through FillClient and its helpers, so a client's contents depend on
 * the draws made before it, and adding or dropping one draw changes what follows. ShuffleClients
 * and RandomRefNos start generators of their own from the seed they are given and leave that
 * sequence alone. TrimmedField and FoldHash draw nothing; they put delivered records into a form
 * in which two databases can be compared.
 */
#include "bench_clients.h"

#include <algorithm>
#include <cstdio>

namespace folix::bench {

namespace {

// Surnames of eight letters or more fill the name key on their own: "Richardson Ltd" and
// "Richardson, Alice" share RICHARDS. Editing this or another pool changes the clients a seed
// gives, so times measured before and after are no longer for the same data.
constexpr const char* kSurnames[] = {
    "Abbott", "Acheson", "Adams", "Albright", "Alvarez", "Anderson",
    "Applegate", "Armstrong", "Ashworth", "Bailey", "Baker", "Barrington",
    "Bates", "Beaumont", "Bennett", "Blackwood", "Bradshaw", "Brennan",
    "Brooks", "Buchanan", "Callahan", "Campbell", "Carmichael", "Carter",
    "Castillo", "Chambers", "Chen", "Clarke", "Coleman", "Crawford",
    "Cunningham", "Dalton", "Davies", "Delgado", "Dixon", "Donovan",
    "Drummond", "Duncan", "Edwards", "Ellison", "Evans", "Fairbanks",
    "Ferguson", "Fitzgerald", "Fleming", "Forsyth", "Fox", "Gallagher",
    "Garcia", "Gibson", "Goldberg", "Gonzales", "Graham", "Greenwood",
    "Hall", "Hamilton", "Harrington", "Hawkins", "Henderson", "Hoffman",
    "Holloway", "Hughes", "Ingram", "Jackson", "Jefferson", "Jensen",
    "Johnson", "Kaminski", "Kavanagh", "Keller", "Kennedy", "Kowalski",
    "Lambert", "Lancaster", "Larsen", "Lawrence", "Lindqvist", "Lopez",
    "MacDonald", "Mackenzie", "Marshall", "Martinez", "McAllister",
    "Mitchell", "Montgomery", "Morrison", "Murphy", "Nakamura", "Newton",
    "Nguyen", "Nicholson", "O'Brien", "Olsen", "Ortega", "Palmer",
    "Patterson", "Pemberton", "Petersen", "Phillips", "Quinn", "Ramirez",
    "Reynolds", "Richardson", "Robertson", "Rodriguez", "Rosenberg",
    "Russell", "Sanderson", "Schneider", "Schmidt", "Sinclair", "Smith",
    "Smithson", "Stevenson", "Sullivan", "Sutherland", "Thompson",
    "Torres", "Underwood", "Vasquez", "Wagner", "Wainwright", "Walker",
    "Washington", "Weber", "Whitfield", "Wilkinson", "Williams", "Young",
    "Zimmerman",
};
constexpr const char* kSuffixes[] = {
    "& Sons",     "Ltd",         "Inc.",        "Associates", "Trading Co.",
    "Brothers",   "Plumbing",    "Electric",    "Bakery",     "Motors",
    "Hardware",   "Consulting",  "& Partners",  "Design",     "Printing",
    "Catering",   "Florists",    "Insurance",   "Travel",     "Dental Care",
};
constexpr const char* kFirstNames[] = {
    "Alice", "Arthur", "Barbara", "Carlos", "Catherine", "Daniel", "Diane",
    "Edward", "Elena", "Frank", "Grace", "Henry", "Irene", "James", "Julia",
    "Kevin", "Laura", "Michael", "Nora", "Oliver", "Patricia", "Peter",
    "Rachel", "Robert", "Sarah", "Thomas", "Ursula", "Victor", "Wendy",
    "William",
};
constexpr const char* kStreets[] = {
    "Main", "Oak", "Maple", "Cedar", "Elm", "Washington", "Lake", "Hill",
    "Church", "Park", "Mill", "River", "Spring", "Market", "Station",
    "Highland", "Sunset", "Forest", "Meadow", "Harbour",
};
constexpr const char* kStreetTypes[] = {"Street", "Avenue", "Road", "Lane",
                                        "Drive", "Boulevard", "Court", "Way"};
constexpr const char* kCities[] = {
    "Springfield, IL", "Riverside, CA", "Franklin, TN", "Greenville, SC",
    "Bristol, CT",     "Clinton, IA",   "Fairview, OR", "Salem, MA",
    "Madison, WI",     "Georgetown, KY", "Arlington, TX", "Dover, DE",
};
constexpr const char* kRemarks[] = {
    "Prefers calls in the morning", "Pays by cheque, net 30 days",
    "Send the catalogue every spring", "Ask for the purchasing office",
    "Annual contract renewed in March", "Do not call on Fridays",
    "Large orders before Christmas", "Referred by a neighbour",
    "Wants quotes in writing", "Delivery to the back entrance",
};

// N comes from the array itself, so a pool can grow without a count to update.
template <typename T, size_t N>
const char* Pick(BenchRandom& rng, T (&pool)[N]) {
  return pool[rng.Below(N)];
}

// Gives text, not a number: leading zeros stay, and the length is exactly `count`.
std::string Digits(BenchRandom& rng, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s.push_back(char('0' + rng.Below(10)));
  return s;
}

// Sets the field to `text`, blank-filled to its full width.
void SetPadded(ClientRecord* record, ClientField field, std::string text) {
  // The resize also cuts, without an error, a text longer than the field.
  text.resize(ClientFieldCapacity(field), ' ');
  SetFieldText(record, field, text);
}

std::string ClientName(BenchRandom& rng) {
  std::string surname = Pick(rng, kSurnames);
  // Draws 0 to 5 of ten give a business ("Baker Motors"), the other four a person ("Baker,
  // Alice").
  if (rng.Below(10) < 6) return surname + " " + Pick(rng, kSuffixes);
  return surname + ", " + Pick(rng, kFirstNames);
}

std::string EntryDate(BenchRandom& rng) {
  char text[16];
  // Dates run from 19900101 to 20241228; stopping at day 28 keeps each one valid in every month.
  std::snprintf(text, sizeof text, "%04u%02u%02u", 1990 + rng.Below(35),
                1 + rng.Below(12), 1 + rng.Below(28));
  return text;
}

void FillClient(BenchRandom& rng, uint32_t ref_no, ClientRecord* record) {
  // Must come first, since the optional fields below are set for only some clients and otherwise
  // keep what this leaves.
  BlankRecord(record);
  record->SetLink(0);
  SetPadded(record, ClientField::kName, ClientName(rng));
  SetPadded(record, ClientField::kRefNo, RefNoText(ref_no));
  // Both forms are five characters long, so the business phone is always ten digits plus five.
  std::string extension = rng.Below(10) < 3 ? Digits(rng, 4) + " " : "     ";
  SetPadded(record, ClientField::kBusinessPhone, Digits(rng, 10) + extension);
  if (rng.Below(2) == 0)
    SetPadded(record, ClientField::kFaxPhone, Digits(rng, 10));
  SetPadded(record, ClientField::kHomePhone, Digits(rng, 10));
  SetPadded(record, ClientField::kAddress1,
            std::to_string(1 + rng.Below(9999)) + " " + Pick(rng, kStreets) +
                " " + Pick(rng, kStreetTypes));
  SetPadded(record, ClientField::kAddress2, Pick(rng, kCities));
  if (rng.Below(3) == 0)
    SetPadded(record, ClientField::kAddress3, Digits(rng, 5));
  SetPadded(record, ClientField::kContact,
            std::string(Pick(rng, kFirstNames)) + " " + Pick(rng, kSurnames));
  SetPadded(record, ClientField::kEntryDate, EntryDate(rng));
  // The two remarks are drawn independently, so the second can be filled while the first is blank,
  // in about 6 clients of 100 (0.2 x 0.3).
  if (rng.Below(10) < 7)
    SetPadded(record, ClientField::kRemarks1, Pick(rng, kRemarks));
  if (rng.Below(10) < 2)
    SetPadded(record, ClientField::kRemarks2, Pick(rng, kRemarks));
}

}  // namespace

uint64_t BenchRandom::Next() {
  // The state only steps by an odd constant, so it passes through all 2^64 values before
  // repeating, whatever the seed; the lines below scramble a copy and feed nothing back.
  uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

uint32_t BenchRandom::Below(uint32_t bound) {
  // Scales the upper 32 bits to the range without a division: 0x80000000, half of 2^32, with bound
  // 10 gives 5. The product of two 32-bit values fits in 64 bits.
  return static_cast<uint32_t>((Next() >> 32) * bound >> 32);
}

std::vector<ClientRecord> GenerateClients(uint32_t n, uint64_t seed) {
  BenchRandom rng(seed);
  std::vector<ClientRecord> clients(n);
  // Client i gets RefNo i + 1, so a RefNo minus 1 is its index; engine_bench's ChangedClients
  // relies on this, which holds only until the list is shuffled.
  for (uint32_t i = 0; i < n; ++i) FillClient(rng, i + 1, &clients[i]);
  return clients;
}

void ShuffleClients(std::vector<ClientRecord>* clients, uint64_t seed) {
  BenchRandom rng(seed);
  // Works from the back: slot i - 1 swaps with a slot from 0 to i - 1, itself included, so that
  // every order is about equally likely. Lists of zero or one client stay as they are.
  for (size_t i = clients->size(); i > 1; --i) {
    std::swap((*clients)[i - 1], (*clients)[rng.Below(static_cast<uint32_t>(i))]);
  }
}

std::vector<std::string> RandomRefNos(uint32_t n, uint32_t count,
                                      bool distinct, uint64_t seed) {
  BenchRandom rng(seed);
  std::vector<std::string> keys;
  keys.reserve(count);
  if (!distinct) {
    for (uint32_t i = 0; i < count; ++i)
      keys.push_back(RefNoText(1 + rng.Below(n)));
    return keys;
  }
  // Shuffles all the numbers 1 to n and takes the front, which rules out repeats without a search.
  std::vector<uint32_t> all(n);
  for (uint32_t i = 0; i < n; ++i) all[i] = i + 1;
  for (uint32_t i = n; i > 1; --i) std::swap(all[i - 1], all[rng.Below(i)]);
  // Asking for more than n distinct keys yields just n; a count of 0, as n / 4 gives for n below
  // 4, yields none.
  for (uint32_t i = 0; i < count && i < n; ++i)
    keys.push_back(RefNoText(all[i]));
  return keys;
}

std::string_view TrimmedField(const ClientRecord& record, ClientField field) {
  // Blanks inside the text stay; an all-blank field ends as an empty view.
  std::string_view text = FieldText(record, field);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

uint64_t FoldHash(uint64_t hash, std::string_view bytes) {
  // Unsigned, so that a byte above 127 is not sign-extended into the upper bits of the hash. Calls
  // chain without a separator: "ab" then "c" gives the same hash as "a" then "bc".
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace folix::bench
