/*
 * Reads ICMS tax codes from the paricm1 table into TReg_PARICM1 records, either one code into the
 * current record or a filtered list owned by the object. Consultar_PARICM1 checks access, a
 * required code and a memory of the last successful lookup before querying. Both it and
 * Carrega_Lista_PARICM1 read each row through Move_SQL_to_Record_PARICM1, which applies the column
 * map and then converts the situation codes. SQL_Lista_PARICM1 turns a filter into statement text
 * with its values written in. Results come back as a status string: empty on success, an
 * end-of-data status when nothing matched, or an error text.
 */
#include "tax/uClass_Impostos.h"

#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "framework/UtilTributacao.h"
#include "platform/host/dk_cmyf.h"
#include "products/ConsultaProdutosLista.h"

namespace {

// Joins the indexes of the set bits with commas for an SQL in list, e.g. bits 1 and 4 give '1,4';
// an empty set gives an empty string, so callers test any() first.
template <std::size_t N>
QString membros(const std::bitset<N>& conjunto) {
    QStringList lista;
    for (std::size_t i = 0; i < N; ++i)
        if (conjunto.test(i)) lista << QString::number(i);
    return lista.join(u',');
}

// A tax code's row, read leniently: a number that is none as 0.
using MapaLinha::Forma;
using P1 = TReg_PARICM1;
// The CST, CSOSN and situation columns stay out of this map and are read by hand, since they need
// converting.
const MapaLinha::Tabela<P1> kPARICM1{
    "paricm1",
    {{"icm_codigo", "", Forma::Texto, &P1::icm_codigo},
     {"icm_descricao", "", Forma::Texto, &P1::icm_descricao},
     {"icm_tributacao", "", Forma::Inteiro, &P1::icm_tributacao},
     {"icm_opcao_reduzir", "", Forma::Inteiro, &P1::icm_opcao_reduzir},
     {"icm_origem_mercadoria", "", Forma::Inteiro, &P1::icm_origem_mercadoria},
     {"icm_aliquota", "", Forma::Dec4, &P1::icm_aliquota},
     {"icm_reducao", "", Forma::Dec4, &P1::icm_reducao},
     {"icm_aliq_iss", "", Forma::Dec4, &P1::icm_aliq_iss},
     {"icm_aliquotafcp", "", Forma::Dec4, &P1::icm_aliquotafcp},
     {"icm_aliquotaparcial", "", Forma::Dec4, &P1::icm_aliquotaparcial},
     {"icm_mensagem", "", Forma::Texto, &P1::icm_mensagem},
     {"icm_abrev_descricao", "", Forma::Texto, &P1::icm_abrev_descricao}}};

}  // namespace

TClass_Impostos::TClass_Impostos(int canal) : TClass_Base(canal, QStringLiteral("TClass_Impostos")) {
    // Clearing at once gives the current record the csosn that Limpa_Registro sets on every
    // cleared record.
    Limpa_Registro(atual_);
}

TClass_Impostos::~TClass_Impostos() = default;

void TClass_Impostos::Limpa_Registro(TReg_PARICM1& registro) {
    registro = TReg_PARICM1{};
    registro.icm_csosn = 11;
}

void TClass_Impostos::Limpa_UltimaConsulta() {
    // No real code matches '-1', so the next lookup always queries.
    ultimoCodigo_ = QStringLiteral("-1");
}

void TClass_Impostos::Consultar_PARICM1(const QString& filial, const QString& codigo, bool incluirInativos,
                                        QString& status) {
    // Stays the default error unless a step below sets it.
    status = Status::kErroDefault;
    Protege(QStringLiteral("Consultar_PARICM1"), [&] {
        if (!Pode_Consultar()) {
            status = Status_SemAcessoConsultar();
            return;
        }
        if (codigo.trimmed().isEmpty()) {
            status = QStringLiteral("Falta informar %1").arg(QStringLiteral("CODIGO"));
            return;
        }
        // A remembered code found earlier answers only for the same branch and the same view of
        // inactive codes; "-1" is never a code and answers not found at once.
        if (codigo == ultimoCodigo_ &&
            (naoAchou_ || (filial == ultimaFilial_ && incluirInativos == ultimoIncluiInativos_))) {
            status = naoAchou_ ? Status::kEof : QString();
            return;
        }
        Valida_Tabela(Canal());
        QString sql = QStringLiteral("select * from paricm1 where icm_codigo=:codigo");
        if (!incluirInativos) sql += QStringLiteral(" and icm_situacao <> 1");
        Envia_SQL(sql);
        // The code arrives as text but is bound as an integer parameter.
        MapaLinha::Valores(Canal()).add(SQL_INTEIRO, codigo);
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (!Exec_SQL(Canal(), EXEC_EOF)) {
            // Only a hit is remembered, with its branch and inactive flag: code '5' found for
            // branch '01' answers again for '01' without a query, while '02' queries afresh.
            Move_SQL_to_Record_PARICM1(filial, atual_);
            ultimaFilial_ = filial;
            ultimoCodigo_ = codigo;
            ultimoIncluiInativos_ = incluirInativos;
            naoAchou_ = false;
            status = QString();
            return;
        }
        // A miss resets the remembered code to '-1', so the same code queries again next time; the
        // cleared record keeps just the asked branch and code, cut to 255 characters.
        naoAchou_ = true;
        status = Status::kEof;
        Limpa_Registro(atual_);
        ultimoCodigo_ = QStringLiteral("-1");
        atual_.filial = filial.left(255);
        atual_.icm_codigo = codigo.left(255);
    });
}

void TClass_Impostos::Move_SQL_to_Record_PARICM1(const QString& filial, TReg_PARICM1& r) {
    Protege(QStringLiteral("Move_SQL_to_Record_PARICM1"), [&] {
        const int c = Canal();
        // Fields go into a local record and reach r only at the end, so r is not left half-filled
        // when a read throws.
        TReg_PARICM1 n;
        n.filial = filial.trimmed().left(255);
        MapaLinha::le(c, kPARICM1, n, MapaLinha::Leitura::Branda);
        // The situation codes are kept as indexes, and the row keeps "0" for active.
        n.icm_cst = Get_IndiceCST_ByCodigo(LeituraCampos::InteiroPadrao(c, QStringLiteral("icm_cst"), 0));
        n.icm_csosn = Get_IndiceCST_ByCodigo(LeituraCampos::InteiroPadrao(c, QStringLiteral("icm_csosn"), 0));
        n.icm_situacao = LeituraCampos::TextoLongo(c, QStringLiteral("icm_situacao")) == QLatin1String("0");
        r = n;
    });
}

void TClass_Impostos::Init_Filtro_PARICM1(TReg_Filtro_PARICM1& filtro) {
    filtro = TReg_Filtro_PARICM1{};
}

QString TClass_Impostos::SQL_Lista_PARICM1(const TReg_Filtro_PARICM1& f, bool usarReducao,
                                           bool usarOpcaoReduzir) {
    // 'where 1 = 1' lets each filter below start with ' and'.
    QString sql = QStringLiteral("select * from paricm1 where 1 = 1");
    // A range needs both ends non-zero; a single bound adds nothing.
    if (f.codigoDe != 0 && f.codigoAte != 0)
        sql += QStringLiteral(" and icm_codigo between %1 and %2").arg(f.codigoDe).arg(f.codigoAte);
    // Other situation values add no filter, listing active and inactive codes alike.
    if (f.situacao == 0) sql += QStringLiteral(" and icm_situacao = 0");
    if (f.situacao == 1) sql += QStringLiteral(" and icm_situacao = 1");
    if (f.tributacoesIncluidas.any())
        sql += QStringLiteral(" and icm_tributacao in (%1)").arg(membros(f.tributacoesIncluidas));
    if (f.tributacoesExcluidas.any())
        sql += QStringLiteral(" and not icm_tributacao in (%1)").arg(membros(f.tributacoesExcluidas));
    // A negative rate leaves the rate out, while zero filters on a zero rate; the reduction and
    // reduce-option filters below also need their flags.
    if (f.aliquota >= Currency())
        sql += QStringLiteral(" and icm_aliquota = ") + Texto_DecimalCurto(f.aliquota);
    if (f.cst.any()) sql += QStringLiteral(" and icm_cst in (%1)").arg(membros(f.cst));
    if (f.csosn.any()) sql += QStringLiteral(" and icm_csosn in (%1)").arg(membros(f.csosn));
    if (usarReducao && f.reducao >= Currency())
        sql += QStringLiteral(" and icm_reducao = ") + Texto_DecimalCurto(f.reducao);
    if (usarOpcaoReduzir && f.opcaoReduzir >= 0)
        sql += QStringLiteral(" and icm_opcao_reduzir = %1").arg(f.opcaoReduzir);
    return sql + QStringLiteral(" order by icm_codigo");
}

void TClass_Impostos::Free_CreatePtr() {
    Protege(QStringLiteral("Free_CreatePtr"), [&] { lista_.reset(); });
}

void TClass_Impostos::Carrega_Lista_PARICM1(const TReg_Filtro_PARICM1& filtro, bool preencherVazia,
                                            bool usarReducao, bool usarOpcaoReduzir, QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("Carrega_Lista_PARICM1"), [&] {
        if (!Pode_Consultar()) {
            status = Status_SemAcessoConsultar();
            return;
        }
        // The old list goes before the query, so a caller sees an empty list after a failed query.
        Free_CreatePtr();
        lista_ = std::make_unique<std::vector<std::unique_ptr<TReg_PARICM1>>>();
        Valida_Tabela(Canal());
        Envia_SQL(SQL_Lista_PARICM1(filtro, usarReducao, usarOpcaoReduzir));
        MapaLinha::Valores(Canal()).add(SQL_SEM_PARAMETROS, QString());
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            // With no rows and no code range, a filling request gets twelve placeholders coded '0'
            // to '11' with csosn 0, while status still reports the end of data.
            if (preencherVazia && filtro.codigoDe == 0 && filtro.codigoAte == 0) {
                for (int i = 0; i < 12; ++i) {
                    auto r = std::make_unique<TReg_PARICM1>();
                    r->icm_csosn = 0;
                    r->icm_codigo = QString::number(i);
                    lista_->push_back(std::move(r));
                }
            }
            return;
        }
        // The first row is known to exist; each row is read with an empty branch and its code
        // trimmed.
        while (!Exec_SQL(Canal(), EXEC_EOF)) {
            auto r = std::make_unique<TReg_PARICM1>();
            Move_SQL_to_Record_PARICM1(QString(), *r);
            r->icm_codigo = r->icm_codigo.trimmed();
            lista_->push_back(std::move(r));
            Exec_SQL(Canal(), EXEC_PROXIMO);
        }
        status = QString();
    });
}

namespace {
// The product search loads the ICMS codes when its window shows, on channel 3.
QString carregaICMSConsulta() {
    TClass_Impostos impostos(3);
    TReg_Filtro_PARICM1 filtro;
    TClass_Impostos::Init_Filtro_PARICM1(filtro);
    QString status;
    impostos.Carrega_Lista_PARICM1(filtro, false, false, false, status);
    return status;
}
// The comma expression runs the registration during static initialization; the bool only gives it
// a place to run.
[[maybe_unused]] const bool g_Registrado = (ConsultaProdutos::Set_Load_ICMS(carregaICMSConsulta), true);
}  // namespace
