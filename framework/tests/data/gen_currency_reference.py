#!/usr/bin/env python3
"""Writes currency_reference.csv: exact decimal results (Python's fractions and decimal modules)
against which the Currency type is checked. Run again only to change the table."""
import random
from decimal import Decimal, ROUND_HALF_UP
from fractions import Fraction
from pathlib import Path

MIN, MAX = -(2**63), 2**63 - 1
random.seed(415)


def fit(v):
    return str(v) if MIN <= v <= MAX else "OVF"


def raw_value():
    scale = random.choice([10, 10**4, 10**6, 10**8, 10**10, 10**13, 10**16, 10**18])
    v = random.randint(-scale, scale)
    if random.random() < 0.3:  # many ties: multiples of 5, 50, 500
        v = v - v % 5 + random.choice([0, 5, 50, 500, 5000])
    return max(MIN + 1, min(MAX, v))


def half_away(raw, places):
    d = Decimal(raw).scaleb(-4).quantize(Decimal(1).scaleb(-places), rounding=ROUND_HALF_UP)
    s = format(d, "f")
    if s.startswith("-") and d == 0:
        s = s[1:]
    return s


rows = ["a;b;mul;div;str2;str0;str3;arred2;arred0;text;parsed"]
for _ in range(3000):
    a, b = raw_value(), raw_value()
    mul = fit(round(Fraction(a * b, 10**4)))
    div = "DIV0" if b == 0 else fit(round(Fraction(a * 10**4, b)))
    arred2 = fit(int(Decimal(half_away(a, 2)).scaleb(4)))
    arred0 = fit(int(Decimal(half_away(a, 0)).scaleb(4)))
    # A decimal text with up to 8 decimals, read back as ten-thousandths with ties to even.
    places = random.randint(0, 8)
    units = random.randint(-(10**12), 10**12)
    if random.random() < 0.4 and places > 4:
        units = units - units % 10 ** (places - 4) + 5 * 10 ** (places - 5)
    text = format(Decimal(units).scaleb(-places), "f")
    parsed = fit(round(Fraction(units * 10**4, 10**places)))
    rows.append(";".join(map(str, [a, b, mul, div, half_away(a, 2), half_away(a, 0), half_away(a, 3),
                                   arred2, arred0, text, parsed])))

Path(__file__).with_name("currency_reference.csv").write_text("\n".join(rows) + "\n")
