#include "customers/uClass_FechConv.h"

#include "customers/UtilFechConv.h"
#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "masterdata/uClass_Parametros.h"
#include "platform/host/dk_cmyf.h"

namespace {
const QString kFaltaInformar = QStringLiteral("Falta informar %s");

using K = TReg_CARKEYNF;
using MapaLinha::Forma;

// A billing key's link to the note it was issued on.
const MapaLinha::Tabela<K> kCarkeynf{"carkeynf",
                                     {{"key_fg", "fg", Forma::Inteiro, &K::key_fg},
                                      {"key_id", "id", Forma::Texto, &K::key_id},
                                      {"key_nf_fg", "nf_fg", Forma::Inteiro, &K::key_nf_fg},
                                      {"key_nf_nota", "nf_nota", Forma::Inteiro, &K::key_nf_nota},
                                      {"key_nf_tipo", "nf_tipo", Forma::Inteiro, &K::key_nf_tipo},
                                      {"key_nf_serie", "nf_serie", Forma::Texto, &K::key_nf_serie}}};
}  // namespace

TClass_FechConv::TClass_FechConv(int canal) : TClass_Base(canal, QStringLiteral("TClass_FechConv")) {
    parametros_ = std::make_unique<TClass_Parametros>(4);
    fechamentoPorEmissao_ = Protege(QStringLiteral("isFechamentoByEmissaoAtivo"), [&] {
        return isTableExist(Canal(), Ret_Nome_Banco(), QStringLiteral("carkeynf")) &&
               isFieldExists(QStringLiteral("carkey"), QStringLiteral("key_has_nf_emitida"), 0);
    });
}

TClass_FechConv::~TClass_FechConv() = default;

void TClass_FechConv::selecionaNota(int nfFg, int nfNota, int nfTipo, const QString& nfSerie) {
    Envia_SQL(
        QStringLiteral("SELECT * FROM carkeynf WHERE  key_nf_fg=:fg and key_nf_nota=:nota and "
                       "key_nf_tipo=:tipo and key_nf_serie=:serie"));
    MapaLinha::Valores v(Canal());
    v.inteiro(nfFg);
    v.inteiro(nfNota);
    v.inteiro(nfTipo);
    v.texto(nfSerie);
    Exec_SQL(Canal(), EXEC_ABRIR);
}

void TClass_FechConv::Consulta_CARKEYNF(int nfFg, int nfNota, int nfTipo, const QString& nfSerie, int& keyFg,
                                        QString& keyId, QString& status) {
    Protege_ComPrefixo(QStringLiteral("Consulta_CARKEYNF"), [&] {
        status = Status::kErroDefault;
        keyFg = 0;
        keyId.clear();
        if (nfFg <= 0 || nfNota <= 0 || nfTipo <= 0) {
            status = kFaltaInformar;
            return;
        }
        selecionaNota(nfFg, nfNota, nfTipo, nfSerie);
        if (!Exec_SQL(Canal(), EXEC_EOF)) {
            TReg_CARKEYNF k;
            MapaLinha::le(Canal(), kCarkeynf, k, MapaLinha::Leitura::Estrita);
            keyFg = k.key_fg;
            keyId = k.key_id;
        }
        status.clear();
    });
}

void TClass_FechConv::Grava_CARKEYNF(const TReg_CARKEYNF& k, QString& status) {
    Protege_ComPrefixo(QStringLiteral("Grava_CARKEYNF"), [&] {
        status = Status::kErroDefault;
        if (k.key_fg <= 0 || k.key_id.trimmed().isEmpty() || k.key_nf_fg <= 0 || k.key_nf_nota < 0 ||
            k.key_nf_tipo < 0) {
            status = kFaltaInformar;
            return;
        }
        MapaLinha::linha(kCarkeynf, k).insere(Canal());
        status.clear();
    });
}

void TClass_FechConv::Atualiza_CARKEYNFVinc(const TReg_CARKEYNFVinc& k, QString& status) {
    Protege_ComPrefixo(QStringLiteral("Atualiza_CARKEYNFVinc: "), [&] {
        status = Status::kErroDefault;
        if (k.key_fg <= 0 || k.key_id.trimmed().isEmpty() || k.key_vinculo <= 0 || k.key_nf_fg <= 0 ||
            k.key_nf_nota <= 0 || k.key_nf_tipo <= 0) {
            status = kFaltaInformar;
            return;
        }
        Envia_SQL(
            QStringLiteral("update carkeynfvinc set key_nf_fg = :nf_fg,key_nf_nota = :nf_nota,key_nf_tipo = "
                           ":nf_tipo,key_nf_serie = :nf_serie where key_fg = :fg and key_id = :id and "
                           "key_vinculo = :vinculo and key_nf_nota = 0 and key_status = 0"));
        MapaLinha::Valores v(Canal());
        v.inteiro(k.key_nf_fg);
        v.inteiro(k.key_nf_nota);
        v.inteiro(k.key_nf_tipo);
        v.texto(k.key_nf_serie);
        v.inteiro(k.key_fg);
        v.texto(k.key_id);
        v.inteiro(k.key_vinculo);
        Exec_SQL(Canal(), EXEC_EXECUTAR);
        status.clear();
    });
}

void TClass_FechConv::CarregaLista_CARKEYNF_by_KeyNota(int nfFg, int nfNota, int nfTipo,
                                                       const QString& nfSerie, QStringList& lista,
                                                       QString& status) {
    Protege_ComPrefixo(QStringLiteral("CarregaLista_CARKEYNF_by_KeyNota"), [&] {
        status = Status::kErroDefault;
        lista.clear();
        if (nfFg <= 0 || nfNota <= 0 || nfTipo <= 0) {
            status = kFaltaInformar;
            return;
        }
        selecionaNota(nfFg, nfNota, nfTipo, nfSerie);
        for (; !Exec_SQL(Canal(), EXEC_EOF); Exec_SQL(Canal(), EXEC_PROXIMO)) {
            TReg_CARKEYNF k;
            MapaLinha::le(Canal(), kCarkeynf, k, MapaLinha::Leitura::Estrita);
            lista << Chave_AgrupamentoFechamento(k.key_fg, k.key_id.trimmed());
        }
        status.clear();
    });
}

void TClass_FechConv::GetInfoParcelasByIDAgrupFechCNPJ(const QStringList& grupos, QStringList& lista,
                                                       QString& status) {
    Protege_ComPrefixo(QStringLiteral("GetInfoParcelasByIDAgrupFechCNPJ"), [&] {
        status = Status::kErroDefault;
        lista.clear();
        // The identifiers are bound one by one, never pasted into the text; -1 keeps the list valid.
        // All are texts, as the column is: a number would compare the keys as numbers.
        QStringList nomes = {QStringLiteral(":g0")};
        for (int i = 0; i < grupos.size(); ++i) nomes << QStringLiteral(":g%1").arg(i + 1);
        Envia_SQL(
            QStringLiteral("select key_dt_cobranca, sum(key_valortotal) as key_valortotal from carkey  where "
                           "key_id_agrup_fech in (") +
            nomes.join(u',') + QStringLiteral(") group by key_dt_cobranca order by key_dt_cobranca"));
        MapaLinha::Valores v(Canal());
        v.texto(QStringLiteral("-1"));
        for (const QString& g : grupos) v.texto(g);
        Exec_SQL(Canal(), EXEC_ABRIR);
        for (; !Exec_SQL(Canal(), EXEC_EOF); Exec_SQL(Canal(), EXEC_PROXIMO))
            lista << LeituraCampos::Texto(Canal(), QStringLiteral("key_dt_cobranca")) + QLatin1Char('@') +
                         LeituraCampos::MoedaBranda(Canal(), QStringLiteral("key_valortotal")).toString(2);
        status = lista.isEmpty() ? Status::kEof : QString();
    });
}

QString Lancar_ChavesFaturamento(const QStringList& chaves, const QStringList& vinculos, int filial, int nota,
                                 int tipo, const QString& serie) {
    TClass_FechConv fechamento(3);
    QString status;
    for (const QString& linha : chaves) {
        TReg_CARKEYNF r;
        r.key_fg = linha.left(4).toInt();
        r.key_id = linha.mid(4, 18);
        r.key_nf_fg = filial;
        r.key_nf_nota = nota;
        r.key_nf_tipo = tipo;
        r.key_nf_serie = serie;
        fechamento.Grava_CARKEYNF(r, status);
        if (!status.isEmpty()) return status;
    }
    for (const QString& linha : vinculos) {
        TReg_CARKEYNFVinc r;
        r.key_fg = linha.left(4).toInt();
        r.key_id = linha.mid(4, 18);
        r.key_vinculo = linha.mid(22, 4).toInt();
        r.key_nf_fg = filial;
        r.key_nf_nota = nota;
        r.key_nf_tipo = tipo;
        r.key_nf_serie = serie;
        fechamento.Atualiza_CARKEYNFVinc(r, status);
        if (!status.isEmpty()) return status;
    }
    return status;
}
