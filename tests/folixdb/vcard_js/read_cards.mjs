// Reads vCards from standard input with ical.js and prints, for each card,
// one JSON object of what an address book takes from it: the version, the
// UID, FN, ORG, every TEL with its types, every EMAIL, the ADR components,
// RELATED, NOTE and X-FOLIX-ENTRYDATE. Exits 1 when ical.js refuses the text.
import ICAL from "ical.js";
import { readFileSync } from "node:fs";

const text = readFileSync(0, "utf8");
let parsed;
try {
  parsed = ICAL.parse(text);
} catch (e) {
  console.error("ical.js: " + e.message);
  process.exit(1);
}
// One card parses to a single component, several to a list of them.
const list = typeof parsed[0] === "string" ? [parsed] : parsed;
const types = (p) => {
  const t = p.getParameter("type");
  return t === undefined ? [] : [].concat(t).map((s) => s.toLowerCase());
};
const one = (card, name) => {
  const p = card.getFirstProperty(name);
  return p === null ? null : p.getFirstValue();
};
const cards = list.map((jcal) => {
  const card = new ICAL.Component(jcal);
  if (card.name !== "vcard") throw new Error("not a vcard: " + card.name);
  const adr = card.getFirstProperty("adr");
  return {
    version: one(card, "version"),
    uid: one(card, "uid"),
    fn: one(card, "fn"),
    org: one(card, "org"),
    tel: card.getAllProperties("tel").map((p) => ({ types: types(p), value: p.getFirstValue() })),
    email: card.getAllProperties("email").map((p) => p.getFirstValue()),
    adr: adr === null ? null : adr.getFirstValue(),
    adrTypes: adr === null ? null : types(adr),
    related: one(card, "related"),
    relatedTypes: card.getFirstProperty("related") === null ? null : types(card.getFirstProperty("related")),
    note: one(card, "note"),
    entryDate: one(card, "x-folix-entrydate"),
  };
});
process.stdout.write(JSON.stringify(cards) + "\n");
