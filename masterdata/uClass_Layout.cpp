/*
 * Loads a program's layout rows from parcfg, or from parcfg1 filtered by the module's branch for
 * the branch-bound programs, and hands them out by index. Carrega_Lista must run before Get_Lista,
 * and each load recreates both lists, so rows of an earlier program are gone. Rows whose option
 * begins with "Ignorar>" go to the second list and cannot be reached through Get_Lista.
 * Decode_Estrutura_NotaFormulario does not use the lists: it splits one "|"-separated option into
 * eight fields and maps them onto a form field or the form's general settings.
 */
#include "masterdata/uClass_Layout.h"

#include <array>

#include "framework/ConversaoEstrita.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

const QString kAbortado = QStringLiteral("Processo completamente abortado");

// Up to eight fields, each ended by "|"; the last may run to the end; missing ones are empty.
std::array<QString, 8> separaCampos(QString opcao) {
    std::array<QString, 8> campos;
    // Text past the eighth field is dropped: "a|b|c|d|e|f|g|h|i" ends with "h" and loses "i",
    // while "1|2" gives "1", "2" and six empty fields.
    for (QString& c : campos) {
        if (opcao.isEmpty()) break;
        const qsizetype p = opcao.indexOf(u'|');
        c = p < 0 ? opcao : opcao.left(p);
        opcao = p < 0 ? QString() : opcao.mid(p + 1);
    }
    return campos;
}

std::int32_t inteiro(const QString& t) {
    return LeituraCampos::InteiroEstrito(t);
}

// The cast keeps only the low eight bits, so 300 becomes 44 and -1 becomes 255.
std::uint8_t byte(const QString& t) {
    return static_cast<std::uint8_t>(LeituraCampos::InteiroEstrito(t));
}

// A layout line; the option is read whole.
const MapaLinha::Tabela<TReg_Layout> kLayout{
    "parcfg",
    {{"cfg_programa", "programa", MapaLinha::Forma::Texto, &TReg_Layout::Programa},
     {"cfg_opcao", "opcao", MapaLinha::Forma::TextoLongo, &TReg_Layout::Opcao},
     {"cfg_sequencia", "sequencia", MapaLinha::Forma::Inteiro, &TReg_Layout::Sequencia}}};

}  // namespace

TClass_Layout::TClass_Layout(int canal, const TReg_ParametrosModulo& parametros)
    : TClass_Base(canal, QStringLiteral("TClass_Layout")), parametros_(parametros) {
    ::Free_CreateLista(lista_, false);
    ::Free_CreateLista(ignorados_, false);
}

bool TClass_Layout::isLayoutPorFilial(const QString& programa) {
    // This is a substring test, so a program name with anything before or after one of these parts
    // also counts as per-branch.
    for (const char* parte : {"KEL620.", "KEL606", "ZOZIRIDIDA2", "TOV530D"})
        if (programa.contains(QLatin1String(parte))) return true;
    return false;
}

void TClass_Layout::Carrega_Lista(const QString& programa, int limite, QString& status) {
    try {
        Protege(QStringLiteral("Carrega_Lista"), [&] {
            status = Status::kErroDefault;
            if (!Pode_Consultar()) {
                status = Status_SemAcessoConsultar();
                return;
            }
            if (programa.trimmed().isEmpty()) {
                status = QStringLiteral("Falta informar %1").arg(QStringLiteral("PROGRAMA"));
                return;
            }
            ::Free_CreateLista(lista_, false);
            ::Free_CreateLista(ignorados_, false);
            const bool porFilial = isLayoutPorFilial(programa);
            QString sql = porFilial
                              ? QStringLiteral("select * from parcfg1 where cfg_programa=:prg and cfg_fg=:fg")
                              : QStringLiteral("select * from parcfg where cfg_programa=:prg ");
            sql += QStringLiteral(" order by cfg_sequencia");
            // The limit comes after the ordering, so a limite of 3 keeps the three lowest
            // sequences.
            if (limite > 0) sql += QStringLiteral(" limit ") + QString::number(limite);
            const int c = Canal();
            Envia_SQL(sql);
            MapaLinha::Valores valores(c);
            // Values are added in placeholder order, :prg then :fg; the branch is bound only for
            // the parcfg1 query, the only one with :fg.
            valores.add(SQL_TEXTO, programa);
            if (porFilial) valores.add(SQL_INTEIRO, QString::number(parametros_.filial));
            Exec_SQL(c, EXEC_ABRIR);
            if (Exec_SQL(c, EXEC_EOF)) {
                status = Status::kEof;
                return;
            }
            for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) {
                TReg_Layout r;
                // The option column is read whole, and the first eight characters alone decide the
                // list: "Ignorar>x" goes to ignorados_, "ignorar>x" to lista_.
                MapaLinha::le(c, kLayout, r, MapaLinha::Leitura::Estrita);
                (r.Opcao.left(8) == QLatin1String("Ignorar>") ? ignorados_ : lista_)->push_back(std::move(r));
            }
            status.clear();
        });
    } catch (...) {
        status = kAbortado;
        throw;
    }
}

void TClass_Layout::Get_Lista(int indice, TReg_Layout& registro, QString& status) {
    try {
        Protege(QStringLiteral("Get_Lista"), [&] {
            if (!lista_) {
                status =
                    QStringLiteral("Falta informar %1").arg(QStringLiteral("Get_Lista - FLst_Layout = null"));
                return;
            }
            // Indexes count lista_ only; ignored rows are outside this range.
            if (indice < 0 || indice >= Get_QtdeLista())
                throw Exception(QStringLiteral("Índice de lista fora dos limites (%1)").arg(indice));
            registro = lista_->at(static_cast<size_t>(indice));
            status.clear();
        });
    } catch (...) {
        status = kAbortado;
        throw;
    }
}

// Only the main list is freed or recreated; ignorados_ keeps its rows.
void TClass_Layout::Free_CreatePtr(bool somenteLiberar) {
    ::Free_CreateLista(lista_, somenteLiberar);
}

void TClass_Layout::Decode_Estrutura_NotaFormulario(const QString& opcao, bool& geral, QString& status,
                                                    TReg_CampoNotaFormulario& campo,
                                                    TReg_GeralNotaFormulario& config) {
    Protege(QStringLiteral("Decode_Estrutura_NotaFormulario"), [&] {
        status = Status::kErroDefault;
        geral = false;
        const auto f = separaCampos(opcao);
        // "C|5|1|7|0" gives NumeroA 5, FlagA true, NumeroB 7 and FlagB false; a flag is true only
        // for the exact text "1".
        if (f[0] == QLatin1String("C")) {
            geral = true;
            config.NumeroA = inteiro(f[1]);
            config.NumeroB = inteiro(f[3]);
            config.FlagA = f[2] == QLatin1String("1");
            config.FlagB = f[4] == QLatin1String("1");
        } else {
            // Other rows zero the two numbers but leave FlagA and FlagB as they were.
            config.NumeroA = 0;
            config.NumeroB = 0;
            TReg_CampoNotaFormulario novo;
            // Fields map by position, f[0] to Campo1 through f[7] to Campo8; campo is replaced
            // only after every field is read, so a failing read leaves it untouched.
            novo.Campo8 = byte(f[7]);
            novo.Campo4 = byte(f[3]);
            novo.Campo6 = f[5];
            novo.Campo5 = byte(f[4]);
            novo.Campo1 = byte(f[0]);
            novo.Campo2 = byte(f[1]);
            novo.Campo3 = inteiro(f[2]);
            novo.Campo7 = f[6].left(255);
            campo = novo;
        }
        status.clear();
    });
}
