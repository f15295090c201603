#!/usr/bin/env python3
"""Groups the .cpp files of one subsystem into unity batches that cannot change what a file means.

In one translation unit the unnamed namespaces, statics and internal-linkage constants of every
file of a batch are visible to the files after it. A clash of two such names is a compile error,
but two file-local overloads of one name (or a file-local overload of a name another file calls)
would let a file call the other's function without a word. So two files go into one batch only
when no file-local name of one is looked up unqualified in the other. A batch includes the
headers of all its files before the first file, so no header is read after a file's own
declarations. Two files may declare the same alias for the same thing. A file that writes `using namespace` at
namespace scope comes last in its batch, after the others; several such files share a batch only
when each writes the same directives at the top, before any declaration of its own (so that what
one file's directives add was already visible in the next); a file that defines a macro, sets a
pragma or declares a free operator of its own is compiled on its own.

The scan is deliberately coarse: it may keep apart files that could share a batch, never the
other way round.

Usage: unity_batches.py ROOT OUTDIR MAX_FILES FOLDER[:moc]...
A FOLDER may be a sub-folder ("products/ui", the forms of a subsystem); its batches are named
with "_" for "/" (products_ui_<n>.cpp).
Writes OUTDIR/FOLDER/FOLDER_<n>.cpp (only when its text changes) and prints one line per
translation unit, "FOLDER<tab>unit": the batch file, or the source file that stays alone.
A folder given as FOLDER:moc has moc output (FOLDER_autogen/mocs_compilation.cpp beside OUTDIR,
written by CMake's automoc): the folder's first batch compiles it too, right after its headers
(moc output only defines the classes' meta-object code, under names of its own), and the line
"FOLDER<tab>moc" says so; without a batch it stays a unit of its own.
"""
import os
import re
import sys

TOKEN = re.compile(r'R"([^(\s]*)\((?:.|\n)*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|'
                   r'//[^\n]*|/\*(?:.|\n)*?\*/|[A-Za-z_]\w*|::|\d[\w.\']*|\S')
IDENT = re.compile(r'[A-Za-z_]\w*$')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
DIRECTIVE = re.compile(r'^\s*#\s*(define|undef|pragma)\b', re.M)
# Lines of a batch at most: big files together make one long compile that the other core waits
# for at the end of a build, and a touched file recompiles all of its batch.
MAX_LINES = 3000
KEYWORDS = set('''alignas alignof auto bool break case catch char char8_t char16_t char32_t class
const consteval constexpr constinit const_cast continue decltype default delete do double
dynamic_cast else enum explicit export extern false float for friend goto if inline int long
mutable namespace new noexcept nullptr operator private protected public register
reinterpret_cast return short signed sizeof static static_assert static_cast struct switch
template this thread_local throw true try typedef typeid typename union unsigned using virtual
void volatile wchar_t while final override'''.split())


def read(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        return f.read()


def strip_preprocessor(text):
    # Joins continued lines, then drops every directive line.
    text = text.replace('\\\n', ' ')
    return '\n'.join(l for l in text.split('\n') if not l.lstrip().startswith('#'))


def tokens(text):
    out = []
    for m in TOKEN.finditer(strip_preprocessor(text)):
        t = m.group(0)
        if t.startswith('//') or t.startswith('/*'):
            continue
        if t[0] in '"\'' or t.startswith('R"'):
            t = '"'
        out.append(t)
    return out


def declared_names(stmt):
    """Names a namespace-scope statement declares (over-approximated)."""
    names = set()
    toks = list(stmt)
    while toks and toks[0] == 'template':
        # template <...>: skip the balanced angle brackets
        depth, i = 0, 1
        while i < len(toks):
            if toks[i] == '<':
                depth += 1
            elif toks[i] == '>':
                depth -= 1
                if depth == 0:
                    break
            i += 1
        toks = toks[i + 1:]
    if not toks:
        return names
    # A macro call at namespace scope (NAME(...)) may declare names made of its arguments.
    if IDENT.match(toks[0]) and toks[0] not in KEYWORDS and len(toks) > 1 and toks[1] == '(':
        names.update(t for t in toks if IDENT.match(t) and t not in KEYWORDS)
        return names
    for kw in ('struct', 'class', 'union', 'enum'):
        if kw in toks[:3]:
            i = toks.index(kw) + 1
            while i < len(toks) and toks[i] in ('class', 'struct', '[', '[[', ']'):
                i += 1
            if i < len(toks) and IDENT.match(toks[i]):
                names.add(toks[i])
    depth, last, angle, seen_init, prev = 0, None, 0, False, None
    for t in toks:
        qualified, prev = prev == '::', t
        if t in '([{':
            if depth == 0 and t in '({[' and last and (t != '(' or not seen_init):
                names.add(last)
            depth += 1
        elif t in ')]}':
            depth -= 1
        elif depth == 0:
            if t == '<' and not seen_init:
                angle += 1
            elif t == '>' and not seen_init and angle:
                angle -= 1
            elif angle == 0 and t in ('=', ',', ';', ':'):
                if last:
                    names.add(last)
                if t == '=':
                    seen_init = True
                if t == ',':
                    seen_init = False
            elif IDENT.match(t) and t not in KEYWORDS:
                last = None if qualified else t  # Classe::membro declares nothing new
    if last and not seen_init:
        names.add(last)
    return names


def scan(text):
    """Returns (file-local names, why the file must stay alone or None, its using-directives:
    None without any, the set of their texts when all stand at the top of the file before any
    declaration, else a key that no other file shares)."""
    m = DIRECTIVE.search(text)
    if m:
        return {}, '#' + m.group(1), False
    toks = tokens(text)
    frames = []          # 'ns', 'anon', ('body', header statement, local, enum)
    stmt = []
    local = {}           # name -> 'decl', or the text of the alias that declares it
    unsafe = None
    directives = set()   # using-directives at the top of the file, before any declaration
    late = False         # a using-directive after a declaration or inside a namespace
    declared = False

    def declare(names, s):
        alias = s and (s[0] in ('using', 'typedef') or s[0] == 'namespace' and '=' in s)
        for n in names:
            key = 'alias ' + ' '.join(s) if alias else 'decl'
            local[n] = key if local.get(n, key) == key else 'decl'

    def at_namespace_scope():
        return all(f in ('ns', 'anon') for f in frames)

    def is_local(s):
        if 'anon' in frames:
            return True
        head = [t for t in s if t not in ('inline',)]
        if 'extern' in head:
            return False
        return bool(head) and head[0] in ('static', 'const', 'constexpr', 'using', 'typedef',
                                           'namespace') or 'static' in head[:2]

    def finish(s):
        nonlocal unsafe, late, declared
        if not s:
            return
        if s[:2] == ['using', 'namespace']:
            # it changes the lookups of every file after it
            if frames or declared:
                late = True
            else:
                directives.add(' '.join(s))
            return
        declared = True
        if 'operator' in s and not any(isinstance(f, tuple) for f in frames):
            if is_local(s):
                unsafe = unsafe or 'file-local operator'
        if is_local(s):
            declare(declared_names(s), s)

    i = 0
    while i < len(toks):
        t = toks[i]
        if not at_namespace_scope():
            frame = frames[-1]
            if t == '{':
                frames.append(('body', [], frame[2] and frame[3], False))
            elif t == '}':
                frames.pop()
                if at_namespace_scope():
                    header, was_local = frame[1], frame[2]
                    # a function body ends the statement; anything else runs on to its ';'
                    if '(' in header and '=' not in header and not frame[3]:
                        stmt = []
                    else:
                        stmt = header + ['{', '}']
            elif frame[3] and frame[2] and IDENT.match(t) and t not in KEYWORDS:
                local[t] = 'decl'  # enumerators of a file-local unscoped enum
            i += 1
            continue
        if t == ';':
            finish(stmt)
            stmt = []
        elif t == '{':
            declared = True
            if stmt and stmt[0] == 'namespace' or stmt[:2] == ['inline', 'namespace']:
                frames.append('anon' if stmt[-1] == 'namespace' else 'ns')
                stmt = []
            elif stmt and stmt[0] == 'extern' and len(stmt) == 2:
                frames.append('ns')
                stmt = []
            else:
                loc = is_local(stmt)
                if loc:
                    declare(declared_names(stmt), stmt)
                    if 'operator' in stmt:
                        unsafe = unsafe or 'file-local operator'
                enum = 'enum' in stmt[:3] and 'class' not in stmt[:3] and 'struct' not in stmt[:3]
                frames.append(('body', stmt, loc, enum))
                stmt = []
        elif t == '}':
            if frames:
                frames.pop()
            stmt = []
        else:
            stmt.append(t)
        i += 1
    if late:
        last = object()  # equal to no other file's
    elif directives:
        last = frozenset(directives)
    else:
        last = None
    return local, unsafe, last


def words(text):
    """The names a file looks up unqualified: member accesses (x.nome, p->nome) and qualified
    names (Classe::nome) cannot meet another file's file-local name."""
    toks = tokens(text)
    out = set()
    for i, t in enumerate(toks):
        if not IDENT.match(t):
            continue
        p1 = toks[i - 1] if i > 0 else ''
        p2 = toks[i - 2] if i > 1 else ''
        if p1 == '.' or (p1 == '>' and p2 == '-') or (p1 == '::' and (IDENT.match(p2) or p2 == '>')):
            continue
        out.add(t)
    return out


def includes(root, path, text):
    """The file's #include lines, with paths relative to its own folder made relative to ROOT."""
    out = []
    for m in re.finditer(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', text, re.M):
        if m.group(1) == '<':
            out.append('#include <%s>' % m.group(2))
            continue
        inc = m.group(2)
        near = os.path.normpath(os.path.join(os.path.dirname(path), inc))
        if os.path.exists(os.path.join(root, near)):
            inc = near
        out.append('#include "%s"' % inc)
    return out


def group(root, outdir, name, max_files, files, moc=None):
    info = {}
    alone = []
    for f in files:
        text = read(os.path.join(root, f))
        local, unsafe, last = scan(text)
        if unsafe or max_files < 2:
            alone.append(f)
            continue
        info[f] = (local, words(text), last, includes(root, f, text), text.count('\n'))

    def uses(a, b):
        # a file-local name of a that b mentions, unless b declares it by the same alias
        la, lb = info[a][0], info[b][0]
        return any(n in info[b][1] and not (k.startswith('alias') and lb.get(n) == k)
                   for n, k in la.items())

    clashes = {f: {g for g in info if g != f and (uses(f, g) or uses(g, f))} for f in info}
    # The most constrained files first; files with using-directives only as a batch's last ones,
    # and only with others of the same directives.
    batches = []
    # Among equally constrained files the larger first, so that the small ones fill the gaps.
    for f in sorted(info, key=lambda f: (-len(clashes[f]), -info[f][4], f)):
        for b in batches:
            if len(b) < max_files and not clashes[f] & set(b) and \
                    sum(info[g][4] for g in b) + info[f][4] <= MAX_LINES and \
                    not (info[f][2] and any(info[g][2] and info[g][2] != info[f][2] for g in b)):
                b.append(f)
                break
        else:
            batches.append([f])
    batches = [sorted(b, key=lambda f: (info[f][2] is not None, f)) for b in batches]
    batches.sort()

    os.makedirs(outdir, exist_ok=True)
    wanted = set()
    units = []
    for n, b in enumerate(batches):
        if len(b) == 1:
            alone.append(b[0])
            continue
        path = os.path.join(outdir, '%s_%d.cpp' % (name.replace('/', '_'), n))
        wanted.add(os.path.basename(path))
        # The headers first, so that no header is read after a file's own declarations.
        heads = []
        for f in b:
            heads += [h for h in info[f][3] if h not in heads]
        body = '// Generated by cmake/unity_batches.py: one translation unit of %s.\n' % name
        body += ''.join(h + '\n' for h in heads)
        if moc and not units:
            body += '#include "%s"\n' % os.path.relpath(moc, outdir)
        body += ''.join('#include "%s"\n' % f for f in b)
        old = read(path) if os.path.exists(path) else None
        if old != body:
            with open(path, 'w') as out:
                out.write(body)
        units.append(path)
    for stale in os.listdir(outdir):
        if stale.endswith('.cpp') and stale not in wanted:
            os.remove(os.path.join(outdir, stale))
    return units + [os.path.join(root, f) for f in sorted(alone)]


def main():
    root, outdir, max_files = sys.argv[1], sys.argv[2], int(sys.argv[3])
    for arg in sys.argv[4:]:
        name, _, kind = arg.partition(':')
        moc = None
        if kind == 'moc':
            moc = os.path.join(os.path.dirname(os.path.abspath(outdir)), name + '_autogen',
                               'mocs_compilation.cpp')
        files = sorted(os.path.join(name, f) for f in os.listdir(os.path.join(root, name))
                       if f.endswith('.cpp'))
        units = group(root, os.path.join(outdir, name), name, max_files, files, moc)
        for unit in units:
            print('%s\t%s' % (name, unit))
        if moc and units and units[0].startswith(os.path.join(outdir, name) + os.sep):
            print('%s\tmoc' % name)


if __name__ == '__main__':
    main()
