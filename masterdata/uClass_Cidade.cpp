/*
 * Reads cities from carcid by code or by name and state, reads country names from cadpais by code,
 * and checks whether a city code names an active city. The MapaLinha tables below list which
 * columns go to which record fields, and Le_Registro and the lookups hand them to MapaLinha::le on
 * the current row. Consultar and Get_Cidade_By_Name both fill reg_ and record its code in cache_
 * with cacheComInativas_, so a following Consultar of that code can be answered from memory
 * through Consulta_PorCodigo. cidadeAtiva clears that cache around its own lookup.
 */
#include "masterdata/uClass_Cidade.h"

#include "framework/ConsultaCodigo.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_CriarDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/host/dk_cmyf.h"

namespace {

using MapaLinha::Forma;
using C = TReg_CARCID;
// Shared fallback for the numeric columns below: a value that is not a number reads as 0.
const MapaLinha::SeNaoNumero kZero{0};
// Leaves out cid_cidade: each caller sets the code itself, from its argument or through kCodigo.
const MapaLinha::Tabela<C> kCidade{"carcid",
                                   {{"cid_nome", "", Forma::Texto, &C::Nome},
                                    {"cid_uf", "", Forma::Texto, &C::UF},
                                    {"cid_ult_cod_bairro", "", Forma::Inteiro, &C::UltCodBairro, kZero},
                                    {"cid_cod_ibge", "", Forma::Inteiro, &C::IBGE, kZero},
                                    {"cid_situacao", "", Forma::Inteiro, &C::Situacao, kZero}}};
const MapaLinha::Tabela<C> kCodigosFiscais{
    "carcid",
    {{"cid_codigo_dfc", "", Forma::Inteiro, &C::DFC, kZero},
     {"cid_codigo_pais_ibge", "", Forma::Inteiro, &C::PaisIBGE, kZero}}};
// Only the code, for a row found by name, where the code is not known beforehand.
const MapaLinha::Tabela<C> kCodigo{"carcid", {{"cid_cidade", "", Forma::Texto, &C::Codigo}}};
const MapaLinha::Tabela<TReg_CADPAIS> kPais{"cadpais",
                                            {{"pais_nome", "", Forma::Texto, &TReg_CADPAIS::Nome},
                                             {"pais_abv", "", Forma::Texto, &TReg_CADPAIS::Abv}}};

}  // namespace

void TClass_Cidade::Le_Registro(int canal, TReg_CARCID& r, bool comCodigosFiscais) {
    MapaLinha::le(canal, kCidade, r, MapaLinha::Leitura::Branda);
    if (comCodigosFiscais) MapaLinha::le(canal, kCodigosFiscais, r, MapaLinha::Leitura::Branda);
}

// Only the code, name, state and last neighbourhood code are reset, to "-1", empty and 1; IBGE,
// the fiscal codes, the country fields and the status keep the values of the city read before.
void TClass_Cidade::Limpa_Registro() {
    cache_ = QStringLiteral("-1");
    reg_.Codigo = QStringLiteral("-1");
    reg_.Nome.clear();
    reg_.UF.clear();
    reg_.UltCodBairro = 1;
}

void TClass_Cidade::Consultar(const QString& codigo, bool somenteAtivas, QString& status) {
    // The label of the code, the query by code and the filter that Consulta_PorCodigo appends when
    // only active cities are asked for.
    static const ConsultaCodigo kConsulta{QStringLiteral("CÓDIGO DA CIDADE"),
                                          QStringLiteral("select * from carcid where cid_cidade=:cod"),
                                          QStringLiteral(" and cid_situacao<>1 ")};
    Protege(QStringLiteral("Consultar"), [&] {
        Consulta_PorCodigo(
            *this, kConsulta, codigo, somenteAtivas, cache_, cacheComInativas_, reg_,
            [&] { Limpa_Registro(); },
            [&] {
                // Read into a copy with the code taken from the argument, since kCidade has no
                // code column: a read that raises leaves reg_ as it was.
                TReg_CARCID r = reg_;
                r.Codigo = codigo;
                Le_Registro(Canal(), r, true);
                reg_ = r;
            },
            status);
    });
}

void TClass_Cidade::Get_Cidade_By_Name(const QString& nome, const QString& estado, QString& status) {
    Protege(QStringLiteral("Get_Cidade_By_Name"), [&] {
        status = Status::kErroDefault;
        if (nome.isEmpty() || estado.isEmpty()) {
            status = QStringLiteral("Falta informar %1").arg(QStringLiteral("CIDADE OU ESTADO"));
            return;
        }
        const bool semEstado = estado.trimmed() == QLatin1String("ConsultaSemInformarEstado");
        Envia_SQL(QStringLiteral("select * from carcid where cid_nome=:nome") +
                  (semEstado ? QString() : QStringLiteral(" and cid_uf=:uf ")));
        // Bound in placeholder order: :nome, then :uf only when the state is part of the query.
        MapaLinha::Valores valores(Canal());
        valores.add(SQL_TEXTO, nome);
        if (!semEstado) valores.add(SQL_TEXTO, estado);
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        // More than 1 from Get_LastColunas_Selecionadas answers kMrec and leaves reg_ and the
        // cache untouched.
        if (semEstado && Get_LastColunas_Selecionadas(Canal()) > 1) {
            status = Status::kMrec;
            return;
        }
        // The fiscal codes are not read here: those of the city read before stay.
        MapaLinha::le(Canal(), kCodigo, reg_, MapaLinha::Leitura::Branda);
        Le_Registro(Canal(), reg_, false);
        cache_ = reg_.Codigo;
        // The cached city counts as read with the inactive ones.
        cacheComInativas_ = true;
        status.clear();
    });
}

void TClass_Cidade::Consultar_PaisIBGE(const QString& codigo, QString& status) {
    Protege(QStringLiteral("Consultar_PaisIBGE"), [&] {
        status = Status::kErroDefault;
        if (!Consulta_Permitida(codigo, QStringLiteral("CÓDIGO DO PAÍS"), status)) return;
        Valida_Tabela(Canal());
        Envia_SQL(QStringLiteral("select * from cadpais where pais_codigo=:cod"));
        MapaLinha::Valores(Canal()).add(SQL_INTEIRO, codigo);
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            Limpa_Pais();
            return;
        }
        // The code comes from the argument because kPais has no code column; a missing country
        // resets pais_ through Limpa_Pais instead.
        pais_.Codigo = codigo;
        MapaLinha::le(Canal(), kPais, pais_, MapaLinha::Leitura::Estrita);
        status.clear();
    });
}

bool TClass_Cidade::cidadeAtiva(const QString& codigo, const TReg_ParametrosModulo& parametros,
                                bool podePerguntar) {
    // Cleared first so the check queries the table instead of answering from an earlier read.
    Limpa_Cache();
    QString status;
    Consultar(codigo, true, status);
    // An empty status means the city was found among the active ones; the cache is cleared again
    // so the next Consultar reads afresh.
    if (status.isEmpty()) {
        Limpa_Cache();
        return true;
    }
    // A code or right that fails its check is no active city: say why.
    if (status != Status::kEof) {
        Mensagem(0, status, 0, 0);
        return false;
    }
    Limpa_Registro();
    if (podePerguntar && Pergunta(QStringLiteral("Cidade não localizada ou inativa. Cadastrar Agora?  "),
                                  QStringLiteral("Cidade"), true) == 'S') {
        TReg_ParametrosModulo copia = parametros;
        copia.reservado1 = 2;  // block option of the city registration
        TReg_RetornoModulo retorno{};
        // Even after the registration module runs the answer stays false; clearing the cache makes
        // the next Consultar read the city, which may exist by then.
        CriarDLL(retorno, copia, QStringLiteral("kel410p"), 1, true, 1);
        Limpa_Cache();
    }
    return false;
}
