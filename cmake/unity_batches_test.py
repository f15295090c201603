#!/usr/bin/env python3
"""Which files cmake/unity_batches.py lets share a translation unit, and which it keeps apart."""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import unity_batches  # noqa: E402


def batches_of(files):
    """Groups the given {name: text} files; returns the batches as lists of names, in order."""
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, 'm'))
        for name, text in files.items():
            with open(os.path.join(root, 'm', name), 'w') as f:
                f.write(text)
        out = os.path.join(root, 'out')
        units = unity_batches.group(root, out, 'm', 16, sorted('m/' + n for n in files))
        result = []
        for unit in units:
            if unit.startswith(out):
                lines = unity_batches.read(unit).splitlines()
                result.append([l.split('"')[1][2:] for l in lines if l.endswith('.cpp"')])
            else:
                result.append([os.path.basename(unit)])
        return sorted(result)


class UnityBatchesTest(unittest.TestCase):
    def assertTogether(self, a, b):
        self.assertEqual(batches_of({'a.cpp': a, 'b.cpp': b}), [['a.cpp', 'b.cpp']])

    def assertApart(self, a, b):
        self.assertEqual(batches_of({'a.cpp': a, 'b.cpp': b}), [['a.cpp'], ['b.cpp']])

    def test_files_with_nothing_in_common_share_a_batch(self):
        self.assertTogether('namespace {\nint umA() { return 1; }\n}\nint A() { return umA(); }\n',
                            'namespace {\nint umB() { return 2; }\n}\nint B() { return umB(); }\n')

    def test_a_file_local_name_the_other_file_uses_keeps_them_apart(self):
        cases = [
            # the same helper in both: a redefinition at best, the other's overload at worst
            ('namespace {\nQString faltaInformar(const QString& r) { return r; }\n}\n',
             'namespace {\nQString faltaInformar(int r) { return {}; }\n}\nvoid g() { faltaInformar(1); }\n'),
            # an overload of a name the other file calls from a header
            ('namespace {\nint arredonda(int v) { return v; }\n}\n',
             '#include "x.h"\nint f() { return arredonda(2); }\n'),
            ('static int conta(int v) { return v; }\n', 'int f() { return conta(1); }\n'),
            ('const QString kClasse = QStringLiteral("A");\n', 'QString f() { return kClasse; }\n'),
            ('namespace {\nenum Modo { Rapido, Lento };\n}\n', 'int f() { return Lento; }\n'),
            ('namespace {\nconstexpr int kA = 1, kB = 2;\n}\n', 'int f() { return kB; }\n'),
            ('namespace {\ntemplate <typename T>\nT dobro(T v) { return v + v; }\n}\n',
             'int f() { return dobro(2); }\n'),
            ('namespace {\nstruct Linha {\n  int n;\n};\n}\n', 'void f() { Linha l; }\n'),
            ('namespace {\nnamespace R = RegrasA;\n}\n', 'namespace {\nnamespace R = RegrasB;\n}\n'),
        ]
        for a, b in cases:
            with self.subTest(a=a, b=b):
                self.assertApart(a, b)

    def test_names_that_cannot_meet_a_file_local_name_do_not_keep_files_apart(self):
        cases = [
            ('namespace {\nint nota = 1;\n}\n', 'int f(const X& x) { return x.nota + p->nota; }\n'),
            ('namespace {\nint nota = 1;\n}\n', 'int f() { return Chave::nota; }\n'),
            ('namespace {\nint nota = 1;\n}\n', 'const char* f() { return "nota"; } // nota\n'),
            ('namespace {\nnamespace Op = OperacoesNota;\nusing P = ParametroHost;\n}\n',
             'namespace {\nnamespace Op = OperacoesNota;\nusing P = ParametroHost;\n}\n'),
            ('int Classe::conta() const { return 1; }\n', 'int f() { return conta(); }\n'),
        ]
        for a, b in cases:
            with self.subTest(a=a, b=b):
                self.assertTogether(a, b)

    def test_using_directives_come_last_and_share_a_batch_only_when_the_same_at_the_top(self):
        using = 'using namespace LeituraCampos;\nint %s() { return 1; }\n'
        self.assertEqual(batches_of({'a.cpp': using % 'a', 'b.cpp': 'int b() { return 2; }\n'}),
                         [['b.cpp', 'a.cpp']])
        # the same directives, each before anything the file declares: the second file sees
        # nothing it did not see alone
        self.assertEqual(batches_of({'a.cpp': using % 'a', 'b.cpp': using % 'b',
                                     'c.cpp': 'int c() { return 3; }\n'}),
                         [['c.cpp', 'a.cpp', 'b.cpp']])
        apart = [
            (using % 'a', 'using namespace Outro;\nint b() { return 2; }\n'),
            (using % 'a', 'using namespace LeituraCampos;\nusing namespace Outro;\nint b();\n'),
            # a declaration before the directive would see the first file's directive
            (using % 'a', 'int b();\nusing namespace LeituraCampos;\n'),
            (using % 'a', 'namespace {\nusing namespace LeituraCampos;\n}\n'),
        ]
        for a, b in apart:
            with self.subTest(a=a, b=b):
                self.assertApart(a, b)

    def test_a_file_with_a_macro_a_pragma_or_an_operator_of_its_own_stays_alone(self):
        for text in ('#define DOBRO(x) ((x) * 2)\n', '#pragma GCC diagnostic ignored "-Wall"\n',
                     'namespace {\nbool operator==(const A&, const B&) { return true; }\n}\n'):
            with self.subTest(text=text):
                self.assertApart(text, 'int f() { return 1; }\n')

    def test_headers_come_before_every_file(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, 'm'))
            for name, text in {'a.cpp': '#include "m/a.h"\nint a;\n',
                               'b.cpp': '#include "b.h"\n#include <QString>\nint b;\n'}.items():
                with open(os.path.join(root, 'm', name), 'w') as f:
                    f.write(text)
            open(os.path.join(root, 'm', 'b.h'), 'w').close()
            out = os.path.join(root, 'out')
            unit = unity_batches.group(root, out, 'm', 16, ['m/a.cpp', 'm/b.cpp'])[0]
            self.assertEqual(unity_batches.read(unit).splitlines()[1:],
                             ['#include "m/a.h"', '#include "m/b.h"', '#include <QString>',
                              '#include "m/a.cpp"', '#include "m/b.cpp"'])

    def test_moc_output_is_compiled_by_the_first_batch_only_after_its_headers(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, 'm'))
            files = {'a.cpp': '#include "m/a.h"\nint a;\n', 'b.cpp': 'int b;\n',
                     'c.cpp': 'namespace {\nint x;\n}\nint c() { return x; }\n',
                     'd.cpp': 'namespace {\nint x;\n}\nint d() { return x; }\n'}
            for name, text in files.items():
                with open(os.path.join(root, 'm', name), 'w') as f:
                    f.write(text)
            out = os.path.join(root, 'build', 'unity')
            moc = os.path.join(root, 'build', 'm_autogen', 'mocs_compilation.cpp')
            units = unity_batches.group(root, os.path.join(out, 'm'), 'm', 16,
                                        sorted('m/' + n for n in files), moc)
            texts = [unity_batches.read(u).splitlines()[1:] for u in units]
            self.assertEqual(texts[0][:2], ['#include "m/a.h"',
                                            '#include "../../m_autogen/mocs_compilation.cpp"'])
            self.assertEqual(sum(t.count('#include "../../m_autogen/mocs_compilation.cpp"')
                                 for t in texts), 1)
            # The command line says which folders compile it in a batch; one without a batch
            # keeps it as a unit of its own.
            os.makedirs(os.path.join(root, 'n'))
            with open(os.path.join(root, 'n', 'solo.cpp'), 'w') as f:
                f.write('int solo;\n')
            lines = subprocess.run([sys.executable, unity_batches.__file__, root, out, '16', 'm:moc',
                                    'n:moc'], capture_output=True, text=True, check=True).stdout
            self.assertIn('m\tmoc', lines.splitlines())
            self.assertNotIn('n\tmoc', lines.splitlines())

    def test_a_sub_folder_has_its_batches_under_its_own_path(self):
        with tempfile.TemporaryDirectory() as root:
            for folder in ('m', 'm/ui'):
                os.makedirs(os.path.join(root, folder))
                for name in ('a.cpp', 'b.cpp'):
                    with open(os.path.join(root, folder, name), 'w') as f:
                        f.write('int %s_%s;\n' % (folder.replace('/', '_'), name[0]))
            out = os.path.join(root, 'build', 'unity')
            lines = subprocess.run([sys.executable, unity_batches.__file__, root, out, '16', 'm', 'm/ui'],
                                   capture_output=True, text=True, check=True).stdout.splitlines()
            self.assertEqual(lines, ['m\t' + os.path.join(out, 'm', 'm_0.cpp'),
                                     'm/ui\t' + os.path.join(out, 'm', 'ui', 'm_ui_0.cpp')])
            self.assertEqual(unity_batches.read(os.path.join(out, 'm', 'ui', 'm_ui_0.cpp')).splitlines()[1:],
                             ['#include "m/ui/a.cpp"', '#include "m/ui/b.cpp"'])
            # The folder's own batch stays when the sub-folder's batches are written.
            self.assertTrue(os.path.exists(os.path.join(out, 'm', 'm_0.cpp')))


if __name__ == '__main__':
    unittest.main()
