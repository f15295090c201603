/*
 * Reads CFOP rows from scfcfo, where each row is one CFOP under one operation type from 0 to
 * kUltimoTipoCFOP, and maps them to processes. Consultar keeps the last (cfop, type) pair read,
 * including a not-found result, and answers a repeat of it from memory. Carrega_ListaCFOP builds a
 * filtered, optionally validated list in lista_ that Get_Lista and Get_QtdeLista read afterwards.
 * Valida_CFOP checks a code's first digit against kDigitoTipo. The Get_Operacao methods narrow a
 * model or type to candidate types, read the best row and let Preenche_Processo fill process and
 * document type from kProcessos. Get_CFOP_Devolucao and the parcfop readers answer return and tax
 * questions.
 */
#include "masterdata/uClass_CFOP.h"

#include <array>

#include "framework/LeituraCampos.h"
#include "framework/ListaRegistros.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

const QString kFaltaInformar = QStringLiteral("Falta informar %1");

// First digit each type demands: 1, 2, 5, 6, or 12 for "1 ou 2", 56 for "5 ou 6".
constexpr std::array<int, kUltimoTipoCFOP + 1> kDigitoTipo = {
    1, 2,  5, 6, 5,  6,  5,  1,  6, 2,  // 0-9
    5, 6,  5, 6, 5,  5,  6,  1,  2, 1,  // 10-19
    2, 12, 5, 6, 5,  6,  1,  2,  5, 5,  // 20-29
    1, 1,  1, 2, 12, 12, 56, 12, 56     // 30-38
};

// True when the thousands digit is 1 or 5: 5102 gives 5, so true; 6102 gives false.
bool dentroEstado15(std::int32_t cfop) {
    const int d = cfop / 1000;
    return d == 1 || d == 5;
}

// A stored type outside 0 to 38 has no type of its own: refuse the row rather than wrap it.
void leTipo(int canal, const QString& coluna, TReg_SCFCFO& r) {
    // The value is checked before the cast, so a stored 40 raises instead of becoming an invalid
    // type.
    const int tipo = LeituraCampos::Inteiro(canal, coluna);
    if (TClass_CFOP::Get_IndiceTipo(tipo) < 0)
        throw Exception(QStringLiteral("Tipo de CFOP \"%1\" não reconhecido").arg(tipo));
    r.Tipo = static_cast<TTipoCFOP>(tipo);
}

void leInativo(int canal, const QString& coluna, TReg_SCFCFO& r) {
    // An empty situation reads as 0 (active). 1 means inactive, and any other value raises.
    r.Inativo = TClass_CFOP::GetTipo_ByNumSituacaoCfop(LeituraCampos::InteiroPadrao(canal, coluna, 0));
}

// The CFOP's row: numbers strictly, texts cut at 255 characters, flags true for "1" alone.
using MapaLinha::Forma;
using R = TReg_SCFCFO;
const MapaLinha::Tabela<R> kCfop{
    "scfcfo",
    {{"cfo_cfop", "", Forma::Inteiro, &R::CFOP},
     {"cfo_tipo", "", MapaLinha::Funcoes<R>{nullptr, leTipo}},
     {"cfo_descricao", "", Forma::Texto255, &R::Descricao},
     {"cfo_cmv_entrada", "", Forma::Flag01, &R::CMV_Entrada},
     {"cfo_imobilizado", "", Forma::Flag01, &R::Imobilizado},
     {"cfo_cfop_st", "", Forma::Inteiro, &R::CFOP_ST},
     {"cfo_cst_st", "", Forma::Texto255, &R::CST_ST},
     {"cfo_situacao", "", MapaLinha::Funcoes<R>{nullptr, leInativo}},
     {"cfo_gnre", "", Forma::Flag01, &R::GNRE},
     {"cfo_destacar_icms_dev_ref_icmsst", "", Forma::Flag01, &R::Destacar_ICMS_Dev_Ref_ICMSST},
     {"cfo_destacar_icms_dev_simples", "", Forma::Flag01, &R::Destacar_ICMS_Dev_Simples},
     {"cfo_cfop_devolucao", "", Forma::Inteiro, &R::CFOP_Devolucao},
     {"cfo_zerar_credito_icms_impnfe", "", Forma::Flag01, &R::Zerar_Credito_ICMS_ImpNFe},
     {"cfo_calc_icms_ret_ant", "", Forma::Flag01, &R::Calc_ICMS_Ret_Ant},
     {"cfo_desconsiderar_credito_fcp_impnfe", "", Forma::Flag01, &R::Desconsiderar_Credito_FCP_ImpNFe}}};

// The process of the notes of each CFOP type and their document kind, an operation of that
// process: `padrao`, or the one the note's model names. A model marked `soPorModelo` counts only
// when the type was found from the model; the complementary types answer only when the type was
// given.
struct DocumentoDoModelo {
    // A null model marks an unused slot of the two-entry model array.
    const char* modelo = nullptr;
    int tipo = 0;
    bool soPorModelo = false;
};

// One entry of kProcessos: the types it covers, their process, the document code of the default
// operation and up to two model-specific operations.
struct ProcessoDoTipo {
    TTiposCFOP tipos;
    std::uint8_t processo;
    int (*numTipo)(int operacao);  // the stored note type code of the operation
    int padrao;
    std::array<DocumentoDoModelo, 2> modelos{};
    bool soPorTipo = false;
};

// Each of these casts the operation number to its enum and returns the stored note type code for
// it.
int numCompra(int operacao) {
    return TTiposNotaCompra::Get_NumTipo(static_cast<TOperacaoCompra>(operacao));
}
int numTransferencia(int operacao) {
    return TTiposNotaTransf::Get_NumTipo(static_cast<TipoOperacaoTransf>(operacao));
}
int numVenda(int operacao) {
    return TTiposNotaVenda::Get_NumTipo(static_cast<TOperacaoVenda>(operacao));
}
int numComplementar(int operacao) {
    return TTiposNotaNFeCompl::Get_NumTipo(operacao);
}

// Every type appears in at most one entry, so the first match in Preenche_Processo is the only
// one. For example, type 10 with model "55" gives operation 13, and numCompra(13) gives its
// document code.
const ProcessoDoTipo kProcessos[] = {
    {TiposCFOP({0, 1}), PROCESSO_COMPRA, numCompra, 0},
    {TiposCFOP({7, 9}), PROCESSO_COMPRA, numCompra, 1},
    {TiposCFOP({10, 11}), PROCESSO_COMPRA, numCompra, 5, {{{"01", 10}, {"55", 13}}}},
    {TiposCFOP({14}), PROCESSO_COMPRA, numCompra, 3, {{{"01", 11}, {"55", 14}}}},
    {TiposCFOP({17, 18}), PROCESSO_COMPRA, numCompra, 4},
    {TiposCFOP({19, 20}), PROCESSO_COMPRA, numCompra, 12},
    {TiposCFOP({6, 8}), PROCESSO_TRANSFERENCIA, numTransferencia, 0, {{{"01", 1}, {"55", 8}}}},
    {TiposCFOP({15, 16}), PROCESSO_TRANSFERENCIA, numTransferencia, 5, {{{"01", 6}, {"55", 9}}}},
    {TiposCFOP({24, 25}), PROCESSO_TRANSFERENCIA, numTransferencia, 3, {{{"01", 7}, {"55", 10}}}},
    {TiposCFOP({2, 3}), PROCESSO_VENDA, numVenda, 1, {{{"65", 15}, {"59", 17}}}},
    {TiposCFOP({4, 5, 12, 13}), PROCESSO_VENDA, numVenda, 0, {{{"55", 10}, {"NF", 19, true}}}},
    {TiposCFOP({22, 23}), PROCESSO_VENDA, numVenda, 7, {{{"55", 12}}}},
    {TiposCFOP({26, 27}), PROCESSO_VENDA, numVenda, 8, {{{"55", 11}}}},
    {TiposCFOP({35}), PROCESSO_NFE_COMPL, numComplementar, 1, {}, true},
    {TiposCFOP({36}), PROCESSO_NFE_COMPL, numComplementar, 2, {}, true},
};

// Turns a type set into its comma list for an "in (...)" clause; a non-empty status becomes an
// exception.
QString listaTipos(const TTiposCFOP& tipos) {
    QString lista, status;
    TClass_CFOP::Monta_ListaTipos(tipos, lista, status);
    if (!status.isEmpty()) throw Exception(status);
    return lista;
}

}  // namespace

TTiposCFOP TiposCFOP(std::initializer_list<int> tipos) {
    TTiposCFOP conjunto;
    for (int t : tipos) conjunto.set(static_cast<size_t>(t));
    return conjunto;
}

TClass_CFOP::TClass_CFOP(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_CFOP")),
      lista_(std::make_unique<std::vector<TReg_SCFCFO>>()) {}

TClass_CFOP::~TClass_CFOP() = default;

void TClass_CFOP::Consultar(std::int32_t cfop, TTipoCFOP tipo, QString& status) {
    Protege(QStringLiteral("Consultar"), [&] {
        status = Status::kErroDefault;
        // Access is checked before anything else, so a user without the right gets that status
        // even for an invalid key.
        if (!Pode_Consultar()) {
            status = Status_SemAcessoConsultar();
            return;
        }
        if (cfop <= 0) {
            status = kFaltaInformar.arg(QStringLiteral("CÓDIGO CFOP"));
            return;
        }
        if (tipo > kUltimoTipoCFOP) {
            status = kFaltaInformar.arg(QStringLiteral("TIPO CFOP"));
            return;
        }
        // The cache is hit only when both code and type match. A repeat of a not-found pair
        // returns kEof without querying again.
        if (registro_.CFOP == cfop && registro_.Tipo == tipo) {
            status = naoEncontrado_ ? Status::kEof : QString();
            return;
        }
        Valida_Tabela(Canal());
        Envia_SQL(QStringLiteral("select * from scfcfo where cfo_cfop =:cfop and cfo_tipo =:tipo "));
        MapaLinha::Valores valores(Canal());
        valores.add(SQL_INTEIRO, QString::number(cfop));
        valores.add(SQL_INTEIRO, QString::number(tipo));
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            // The not-found key is kept together with an empty record, so the cache above can
            // recognise it.
            registro_ = TReg_SCFCFO();
            registro_.CFOP = cfop;
            registro_.Tipo = tipo;
            naoEncontrado_ = true;
            status = Status::kEof;
            return;
        }
        TReg_SCFCFO lido;
        try {
            // Read into a local record, so the cache changes only after a complete conversion.
            MoveSQL_to_Record(lido);
        } catch (...) {
            // A row that does not convert must not answer the next call from the cache.
            registro_ = TReg_SCFCFO();
            naoEncontrado_ = false;
            throw;
        }
        registro_ = lido;
        naoEncontrado_ = false;
        status.clear();
    });
}

// Returns the first row for the code, optionally limited to one type and to active rows. It does
// not touch the Consultar cache.
void TClass_CFOP::Consultar_By_CFOP(std::int32_t cfop, TReg_SCFCFO& registro, QString& status,
                                    bool somenteAtivos, const QString& tipo) {
    Protege(QStringLiteral("Consultar_By_CFOP"), [&] {
        status = Status::kErroDefault;
        if (!Pode_Consultar()) {
            status = Status_SemAcessoConsultar();
            return;
        }
        Valida_Tabela(Canal());
        QString sql = QStringLiteral(" select * from scfcfo where cfo_cfop =:cfop ");
        if (!tipo.isEmpty()) sql += QStringLiteral(" and cfo_tipo =:Tipo ");
        if (somenteAtivos) sql += QStringLiteral(" and cfo_situacao = 0 ");
        // cfo_situacao is 0 for active rows, so ordering by it prefers an active row over an
        // inactive one with the same code.
        sql += QStringLiteral(" order by cfo_situacao limit 1 ");
        Envia_SQL(sql);
        MapaLinha::Valores valores(Canal());
        valores.add(SQL_INTEIRO, QString::number(cfop));
        // The type text is converted to a number only when given, so the placeholder count matches
        // the text added above.
        if (!tipo.isEmpty()) valores.add(SQL_INTEIRO, QString::number(LeituraCampos::InteiroEstrito(tipo)));
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        MoveSQL_to_Record(registro);
        status.clear();
    });
}

void TClass_CFOP::Carrega_ListaCFOP(const TTiposCFOP& tipos, bool validar, const TTiposCFOP& excluidos,
                                    bool somenteAtivos, bool excluirCFOPsST, QString& status) {
    Protege(QStringLiteral("Carrega_ListaCFOP"), [&] {
        status = Status::kErroDefault;
        if (!Pode_Consultar()) {
            status = Status_SemAcessoConsultar();
            return;
        }
        Valida_Tabela(Canal());
        QString sql = QStringLiteral("select a.* from scfcfo a ");
        QString ultimaLista;
        QString statusLista;
        if (tipos.any()) {
            // For example, types {2,3} give the condition "where a.cfo_tipo in (2,3)".
            Monta_ListaTipos(tipos, ultimaLista, statusLista);
            if (!statusLista.isEmpty()) {
                status = statusLista;
                return;
            }
            sql += QStringLiteral(" where a.cfo_tipo in (") + ultimaLista + QLatin1Char(')');
        }
        if (excluidos.any()) {
            // The excluded list overwrites ultimaLista, so the ST filter below uses the excluded
            // types when there are any, and the included types otherwise.
            Monta_ListaTipos(excluidos, ultimaLista, statusLista);
            if (!statusLista.isEmpty()) {
                status = statusLista;
                return;
            }
            sql += (tipos.any() ? QStringLiteral(" and not (a.cfo_tipo in (")
                                : QStringLiteral(" where not (a.cfo_tipo in (")) +
                   ultimaLista + QStringLiteral("))");
        }
        // Without any set there is no "where" yet: the conditions below must still be valid SQL.
        bool temWhere = tipos.any() || excluidos.any();
        auto condicao = [&](const QString& texto) {
            sql += (temWhere ? QStringLiteral(" and ") : QStringLiteral(" where ")) + texto;
            temWhere = true;
        };
        if (somenteAtivos) condicao(QStringLiteral("a.cfo_situacao = 0"));
        // Leaves out codes that some row of the listed types names as its ST code in cfo_cfop_st.
        // With neither set given, there is no list and this filter is skipped.
        if (excluirCFOPsST && !ultimaLista.isEmpty())
            condicao(QStringLiteral("not exists (select b.cfo_cfop  from scfcfo b  where b.cfo_tipo in (") +
                     ultimaLista + QStringLiteral(") and b.cfo_cfop_st = a.cfo_cfop) "));
        sql += QStringLiteral(" order by a.cfo_cfop, a.cfo_descricao, a.cfo_tipo");
        Envia_SQL(sql);
        // The query has no placeholders, so a single "no parameters" entry is bound.
        MapaLinha::Valores(Canal()).add(SQL_SEM_PARAMETROS, QString());
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        std::vector<TReg_SCFCFO> nova;
        QString mensagem;
        // Every row is read; rows that fail validation are dropped, and only the last failure
        // message is kept.
        while (!Exec_SQL(Canal(), EXEC_EOF)) {
            TReg_SCFCFO linha;
            MoveSQL_to_Record(linha);
            QString msg;
            if (validar) Valida_CFOP(linha, msg);
            if (msg.isEmpty())
                nova.push_back(linha);
            else
                mensagem = msg;
            Exec_SQL(Canal(), EXEC_PROXIMO);
        }
        // The old list is replaced only after the whole result has been read, so a failed read
        // leaves it as it was.
        if (!lista_) lista_ = std::make_unique<std::vector<TReg_SCFCFO>>();
        *lista_ = std::move(nova);
        // A validation message is returned only when validation dropped every row; otherwise the
        // status is empty.
        status = (validar && lista_->empty() && !mensagem.isEmpty()) ? mensagem : QString();
    });
}

void TClass_CFOP::Get_Lista(int indice, TReg_SCFCFO& registro, QString& status) {
    Protege(QStringLiteral("Get_Lista"), [&] {
        status = Status::kErroDefault;
        if (!lista_) {
            status = kFaltaInformar.arg(QStringLiteral("Get_Lista - FLista= null"));
            return;
        }
        // An index out of range raises instead of setting a status.
        if (indice < 0 || indice >= static_cast<int>(lista_->size()))
            throw Exception(QStringLiteral("Índice da lista fora dos limites (%1)").arg(indice));
        registro = (*lista_)[static_cast<size_t>(indice)];
        status.clear();
    });
}

int TClass_CFOP::Get_QtdeLista() const {
    return lista_ ? static_cast<int>(lista_->size()) : 0;
}

void TClass_CFOP::Free_CreatePtr(bool manterLiberada) {
    Free_CreateLista(lista_, manterLiberada);
}

// For example, type 3 gives "6", type 21 gives "1 ou 2", type 36 gives "5 ou 6", and a type
// outside the range gives an empty text.
QString TClass_CFOP::Get_DigitoInicial(int tipo) {
    if (tipo < 0 || tipo > kUltimoTipoCFOP) return QString();
    switch (kDigitoTipo[static_cast<size_t>(tipo)]) {
        case 12:
            return QStringLiteral("1 ou 2");
        case 56:
            return QStringLiteral("5 ou 6");
        default:
            return QString::number(kDigitoTipo[static_cast<size_t>(tipo)]);
    }
}

void TClass_CFOP::Valida_CFOP(const TReg_SCFCFO& registro, QString& mensagem) {
    mensagem.clear();
    const int digito = registro.CFOP / 1000;
    // Example: CFOP 6102 with type 2 has digit 6, but kDigitoTipo[2] is 5, so the message says it
    // must start with 5. A type past the table gets -1, which no digit matches.
    const int exigido = registro.Tipo <= kUltimoTipoCFOP ? kDigitoTipo[registro.Tipo] : -1;
    const bool valido = (exigido == digito) || (exigido == 12 && (digito == 1 || digito == 2)) ||
                        (exigido == 56 && (digito == 5 || digito == 6));
    if (valido) return;
    mensagem = QStringLiteral("O CFOP %1 está iniciando com %2, porém esta operação deve iniciar com %3.")
                   .arg(registro.CFOP)
                   .arg(digito)
                   .arg(Get_DigitoInicial(registro.Tipo));
}

// Inside the range a type is its own index; outside it the answer is -1.
int TClass_CFOP::Get_IndiceTipo(int tipo) {
    return (tipo >= 0 && tipo <= kUltimoTipoCFOP) ? tipo : -1;
}

void TClass_CFOP::Get_TipoByIndice(int numero, TTipoCFOP& tipo, QString& status) {
    if (numero < 0 || numero > kUltimoTipoCFOP) {
        status = kFaltaInformar.arg(QStringLiteral("TIPO CFOP"));
        return;
    }
    tipo = static_cast<TTipoCFOP>(numero);
    status.clear();
}

void TClass_CFOP::Monta_ListaTipos(const TTiposCFOP& tipos, QString& lista, QString& status,
                                   int tamanhoMaximo) {
    lista.clear();
    // Types are listed in ascending order whatever order they were set in.
    for (int t = 0; t <= kUltimoTipoCFOP; ++t) {
        if (!tipos.test(static_cast<size_t>(t))) continue;
        // A comma goes in only after the first number, and each step is cut to tamanhoMaximo
        // characters. For example, {2,3} gives "2,3".
        if (!lista.trimmed().isEmpty()) lista = (lista + QLatin1Char(',')).left(tamanhoMaximo);
        lista = (lista + QString::number(t)).left(tamanhoMaximo);
    }
    status.clear();
}

bool TClass_CFOP::GetTipo_ByNumSituacaoCfop(int numero) {
    switch (numero) {
        case 0:
            return false;
        case 1:
            return true;
        default:
            throw Exception(
                QStringLiteral("GetTipo_ByNumSituacaoCfop: Tipo \"%1\" não reconhecido").arg(numero));
    }
}

void TClass_CFOP::MoveSQL_to_Record(TReg_SCFCFO& registro) {
    Protege(QStringLiteral("MoveSQL_to_Record"), [&] {
        TReg_SCFCFO r;
        // The row goes into a local record first, so registro stays unchanged if the strict read
        // raises.
        MapaLinha::le(Canal(), kCfop, r, MapaLinha::Leitura::Estrita);
        registro = r;
    });
}

TTipoCFOP TClass_CFOP::GetTipoCFOPByNF(TipoOperacaoTransf operacao, std::int32_t cfop) {
    // For transfers only a 5 in the thousands place counts as inside the state, unlike
    // dentroEstado15, which also takes 1.
    const bool dentro = cfop / 1000 == 5;
    switch (static_cast<int>(operacao)) {
        case 0:
        case 1:
        case 8:
            return dentro ? 6 : 8;
        case 3:
        case 7:
        case 10:
            return dentro ? 24 : 25;
        case 5:
        case 6:
        case 9:
            return dentro ? 15 : 16;
        case 11:
        case 12:
            return 29;
        case 13:
            return 37;
        case 14:
            return 38;
        default:
            throw Exception(QStringLiteral(
                "Erro em \"GetTipoCFOPByNF\": tipo de nota do processo de transferência não identificado"));
    }
}

TTipoCFOP TClass_CFOP::GetTipoCFOPByNF(const TReg_CapaVenda& capa, std::int32_t cfop) {
    // Example: operation 0, sub-kind 5 and CFOP 5929 give type 12; the same note with CFOP 6929
    // gives 13.
    const bool dentro = dentroEstado15(cfop);
    // Sub-kind 5 is the note that refers to a fiscal coupon.
    const bool refCupom = static_cast<int>(capa.SubTipo) == 5;
    switch (static_cast<int>(capa.Operacao)) {
        case 0:
        case 10:
        case 13:
        case 16:
        case 18:
            return refCupom ? (dentro ? 12 : 13) : (dentro ? 4 : 5);
        case 1:
        case 15:
        case 17:
            return dentro ? 2 : 3;
        case 2:
        case 19:
            return dentro ? 4 : 5;
        case 3:
        case 8:
        case 11:
            return dentro ? 26 : 27;
        case 7:
        case 12:
            return dentro ? 22 : 23;
        default:
            throw Exception(QStringLiteral(
                "Erro em \"GetTipoCFOPByNF\": tipo de nota do processo de venda não identificado"));
    }
}

void TClass_CFOP::Preenche_Processo(const TReg_SCFCFO& linha, const QString& modelo, bool porTipo,
                                    TReg_InfoCFOP& info) const {
    info.TipoCFOP = linha.Tipo;
    // A type past the table sets only TipoCFOP, leaving process and document type as they were.
    if (linha.Tipo > kUltimoTipoCFOP) return;
    for (const ProcessoDoTipo& p : kProcessos) {
        if (!p.tipos.test(linha.Tipo)) continue;
        // The complementary types stop here without filling anything when the type came from the
        // model.
        if (p.soPorTipo && !porTipo) return;
        int tipo = p.padrao;
        for (const DocumentoDoModelo& m : p.modelos)
            if (m.modelo && (!m.soPorModelo || !porTipo) && modelo == QLatin1String(m.modelo)) {
                tipo = m.tipo;
                break;
            }
        info.Processo = p.processo;
        info.TipoDocumento = p.numTipo(tipo);
        return;
    }
    // Any other type: process and document type stay as the caller set them.
}

void TClass_CFOP::Get_Operacao_ByCFOPModelo(std::int32_t cfop, QString modelo, int estorno,
                                            TReg_InfoCFOP& info) {
    Protege(QStringLiteral("Get_InfoCFOP"), [&] {
        info.Status = Status::kErroDefault;
        // Only codes from 1 to 9999 are accepted.
        if (cfop <= 0 || cfop >= 10000) {
            info.Status = QStringLiteral("CFOP %1 não é valido.").arg(cfop);
            return;
        }
        if (modelo.isEmpty() || modelo.size() > 2) {
            info.Status = QStringLiteral("Modelo %1 não é valido.").arg(modelo);
            return;
        }
        // A numeric model is padded to two digits, so "1" becomes "01". Upper-casing makes "2d"
        // match "2D".
        if (Filtra_Numeros(modelo) == modelo) modelo = modelo.rightJustified(2, QLatin1Char('0'));
        modelo = modelo.toUpper();
        const bool dentro = dentroEstado15(cfop);
        TTiposCFOP candidatos;
        // These are separate ifs, not else-ifs; each model is listed only once, so at most one of
        // them matches.
        if (modelo == QLatin1String("01") || modelo == QLatin1String("55"))
            candidatos = dentro ? TiposCFOP({0, 4, 6, 7, 10, 12, 14, 15, 17, 19, 22, 24, 26, 29, 31})
                                : TiposCFOP({1, 5, 8, 9, 11, 13, 16, 18, 20, 23, 25, 27});
        if (modelo == QLatin1String("33") || modelo == QLatin1String("2D") || modelo == QLatin1String("59") ||
            modelo == QLatin1String("65"))
            candidatos = dentro ? TiposCFOP({2}) : TiposCFOP({3});
        if (modelo == QLatin1String("02") || modelo == QLatin1String("NF"))
            candidatos = dentro ? TiposCFOP({4}) : TiposCFOP({5});
        if (modelo == QLatin1String("1B"))
            candidatos = dentro ? TiposCFOP({0, 17, 19}) : TiposCFOP({1, 18, 20});
        // A reversal replaces whatever the model chose, even an unknown model.
        if (estorno == 1) candidatos = dentro ? TiposCFOP({32}) : TiposCFOP({33});
        if (candidatos.none()) {
            info.Status = QStringLiteral(
                              "Impossível identificar operação de lançamento a partir do modelo da NF "
                              "informado. Modelo = \"%1\"")
                              .arg(modelo);
            return;
        }
        // Among the candidate types, an active row is preferred because of the order by situation.
        Envia_SQL(QStringLiteral("select * from scfcfo where cfo_cfop=:cfop  and cfo_tipo in (") +
                  listaTipos(candidatos) + QStringLiteral(") order by cfo_situacao limit 1"));
        MapaLinha::Valores(Canal()).add(SQL_INTEIRO, QString::number(cfop));
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            info.Status = Status::kEof;
            return;
        }
        TReg_SCFCFO linha;
        MoveSQL_to_Record(linha);
        Preenche_Processo(linha, modelo, false, info);
        info.Status.clear();
    });
}

void TClass_CFOP::Get_Operacao_ByCFOPTipo(std::int32_t cfop, const QString& modelo, TTipoCFOP tipo,
                                          TReg_InfoCFOP& info) {
    Protege(QStringLiteral("Get_InfoCFOP2"), [&] {
        info.Status = Status::kErroDefault;
        if (cfop <= 0 || cfop >= 10000) {
            info.Status = QStringLiteral("CFOP %1 não é valido.").arg(cfop);
            return;
        }
        // The single given type is put straight into the list; the model then only affects the
        // document type.
        Envia_SQL(QStringLiteral("select * from scfcfo where cfo_cfop=:cfop  and cfo_tipo in (") +
                  QString::number(tipo) + QStringLiteral(") order by cfo_situacao limit 1"));
        MapaLinha::Valores(Canal()).add(SQL_INTEIRO, QString::number(cfop));
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            info.Status = Status::kEof;
            return;
        }
        TReg_SCFCFO linha;
        MoveSQL_to_Record(linha);
        Preenche_Processo(linha, modelo, true, info);
        info.Status.clear();
    });
}

void TClass_CFOP::Get_CFOP_Devolucao(std::int32_t& cfop, int tipoDocumento, bool dentroEstado, int lado,
                                     bool generico, QString& status) {
    Protege(QStringLiteral("Get_CFOP_Devolucao"), [&] {
        status = Status::kErroDefault;
        Valida_Tabela(Canal());
        if (cfop < 1) {
            status = QStringLiteral("Falta informar o CFOP.");
            return;
        }
        // The document's operation kind from its stored code; an undefined code raises.
        const int operacao =
            lado == LADO_VENDA    ? static_cast<int>(TTiposNotaVenda::Get_Operacao_ByNumTipo(tipoDocumento))
            : lado == LADO_COMPRA ? static_cast<int>(TTiposNotaCompra::Get_Operacao_ByNumTipo(tipoDocumento))
                                  : -1;
        QString coluna = QStringLiteral("c.cfo_cfop_devolucao");
        TTiposCFOP tipos;
        if (lado == LADO_VENDA) {
            switch (operacao) {
                case 0:
                case 10:
                    tipos = dentroEstado ? TiposCFOP({4}) : TiposCFOP({5});
                    // For a generic return the column becomes a constant code, so the query checks
                    // that this code exists as active instead of reading the row's own return
                    // CFOP.
                    if (generico) coluna = dentroEstado ? QStringLiteral("1949") : QStringLiteral("2949");
                    break;
                case 1:
                case 2:
                case 15:
                case 17:
                    tipos = TiposCFOP({2});
                    if (generico) coluna = QStringLiteral("1949");
                    break;
                default:
                    break;
            }
        } else if (lado == LADO_COMPRA) {
            switch (operacao) {
                case 0:
                    tipos = dentroEstado ? TiposCFOP({0, 17, 19}) : TiposCFOP({1, 18, 20, 33});
                    break;
                case 1:
                    tipos = dentroEstado ? TiposCFOP({7}) : TiposCFOP({9});
                    break;
                case 4:
                    tipos = dentroEstado ? TiposCFOP({17}) : TiposCFOP({18});
                    break;
                case 12:
                    tipos = dentroEstado ? TiposCFOP({19}) : TiposCFOP({20});
                    break;
                case 13:
                    tipos = dentroEstado ? TiposCFOP({10}) : TiposCFOP({11});
                    break;
                default:
                    break;
            }
        }
        if (tipos.none()) {
            status = QStringLiteral("Não foi possível obter o CFOP de devolução para o tipo de nota %1.")
                         .arg(tipoDocumento);
            return;
        }
        // The return code must exist as an active row whose type comes from the source row. For
        // example, source type 4 requires a return row of type 26, and a purchase code starting
        // with 1 requires type 10.
        Envia_SQL(QStringLiteral("select ") + coluna +
                  QStringLiteral(
                      " as cfo_cfop_devolucao from scfcfo as c inner join scfcfo as d on (d.CFO_CFOP = ") +
                  coluna +
                  QStringLiteral(" and d.cfo_situacao = 0) where c.cfo_cfop = :cfop and c.cfo_tipo in (") +
                  listaTipos(tipos) +
                  QStringLiteral(") and d.cfo_tipo = (case when (c.cfo_tipo in (2,4)) then 26"
                                 " when (c.cfo_tipo in (3,5)) then 27"
                                 " when (c.cfo_tipo in (10))  then 32"
                                 " when (c.cfo_tipo in (11))  then 33"
                                 " when (substring(c.cfo_cfop, 1, 1) = '1') then 10"
                                 " when (substring(c.cfo_cfop, 1, 1) = '2') then 11"
                                 " else -1 end)"));
        MapaLinha::Valores(Canal()).add(SQL_INTEIRO, QString::number(cfop));
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        // cfop is both the input and the output, and it is overwritten only when a return code is
        // found.
        cfop = LeituraCampos::Inteiro(Canal(), QStringLiteral("cfo_cfop_devolucao"));
        status.clear();
    });
}

bool TClass_CFOP::isCFOPDevolucao(std::int32_t cfop) {
    return Protege(QStringLiteral("isCFOPDevolucao"), [&] {
        Envia_SQL(QStringLiteral("select cfop_devolucao from parcfop where cfop_id = :cfop"));
        MapaLinha::Valores(Canal()).add(SQL_INTEIRO, QString::number(cfop));
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) return false;
        // Only the exact text "1" counts as a return CFOP; a code without a parcfop row is not
        // one.
        return LeituraCampos::TextoLongo(Canal(), QStringLiteral("cfop_devolucao")) == QLatin1String("1");
    });
}

std::uint8_t TClass_CFOP::GetOperacaoCFOP_PISCOFINS(std::int32_t cfop) {
    return Protege(QStringLiteral("GetOperacaoCFOP_PISCOFINS"), [&]() -> std::uint8_t {
        Envia_SQL(QStringLiteral("select cfop_piscofins from parcfop where cfop_id = :cfop"));
        MapaLinha::Valores(Canal()).add(SQL_INTEIRO, QString::number(cfop));
        Exec_SQL(Canal(), EXEC_ABRIR);
        // A code without a parcfop row, or with an empty value, gives 0.
        if (Exec_SQL(Canal(), EXEC_EOF)) return 0;
        return static_cast<std::uint8_t>(
            LeituraCampos::InteiroPadrao(Canal(), QStringLiteral("cfop_piscofins"), 0));
    });
}

// With no list, the code itself is returned. An empty list is filled with the code, so the
// caller's list changes.
int Seleciona_CodigoLista(int codigo, QStringList* lista, bool manterCodigo) {
    if (!lista) return codigo;
    if (lista->isEmpty()) lista->append(QString::number(codigo));
    auto numero = [](const QString& item) { return LeituraCampos::InteiroOuPadrao(item, 0); };
    // The code is kept if it is in the list; otherwise the first item is used, and a non-numeric
    // item reads as 0.
    int resultado = lista->contains(QString::number(codigo)) ? codigo : numero(lista->first());
    if (manterCodigo) return resultado == 0 ? codigo : resultado;
    // Without manterCodigo, it returns the first item that differs from the choice. For example,
    // list {"3","7"} with code 3 gives 7, and list {"3"} gives 0.
    for (const QString& item : *lista)
        if (numero(item) != resultado) return numero(item);
    return 0;
}
