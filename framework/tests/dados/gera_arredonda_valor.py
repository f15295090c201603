# Reference table of the tax rounding rule, computed on exact fractions.
import random
from fractions import Fraction as F
random.seed(415)

def arred(v, c, tol=F(1,100000)):
    s = v < 0
    a = -v if s else v
    P = F(10)**c
    x = a*P
    # cleaning at the ninth decimal, half away from zero
    q = x*10**9
    n = q.numerator // q.denominator
    if q - n >= F(1,2): n += 1
    G = F(n, 10**9)
    H = G.numerator // G.denominator
    frac = G - H
    L = (frac*100).numerator // (frac*100).denominator
    if L > 50: H += 1
    elif L == 50:
        g10 = G*10
        fr = g10 - (g10.numerator // g10.denominator)
        if H % 2 == 1 or fr > tol: H += 1
    r = F(H) / P
    return -r if s else r

def txt4(n):  # n in ten-thousandths
    s = '-' if n < 0 else ''
    n = abs(n)
    return f"{s}{n//10000}.{n%10000:04d}"

def fmt(v, c):
    s = '-' if v < 0 else ''
    v = abs(v)
    n = v * 10**c
    n = n.numerator // n.denominator
    if c == 0: return s + str(n)
    return f"{s}{n//10**c}.{n%10**c:0{c}d}"

rows = []
for i in range(3000):
    kind = i % 3
    if kind == 0:
        a = random.randint(-99999999, 99999999); b = random.randint(0, 999999)
        v = F(a,10000)*F(b,10000)
    elif kind == 1:
        a = random.randint(0, 999999999); b = random.randint(0, 300000)
        v = F(a,10000)*F(b,10000)/100
    else:
        a = random.randint(0, 999999999); b = random.randint(1, 990000)
        v = F(a,10000)*F(b,10000)/(100 - F(b,10000))
    # make some exact halves
    if i % 10 == 0 and kind != 2:
        a = random.randint(0, 9999999) * 10 + 5; b = 1000
        v = F(a,10000)*F(b,10000) if kind == 0 else F(a,10000)*F(b,10000)/100
    c = 2 if i % 2 == 0 else 6
    rows.append(f'    {{"{txt4(a)}", "{txt4(b)}", {kind}, {c}, "{fmt(arred(v, c), c)}"}},')
open('framework/tests/dados/arredonda_valor_referencia.inc','w').write(
  "// Generated once with exact fractions: a, b, formula (0 a*b, 1 a*b/100, 2 a*b/(100-b)), places,\n"
  "// the rounding rule's result.\n" + "\n".join(rows) + "\n")
