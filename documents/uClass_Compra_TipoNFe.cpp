// Entry notes: the type change of an entry note of the destination branch of a transfer. The type
// code is part of every key, so the note is read, deleted and written again under the new code,
// with its items, taxes, fraction kinds, tax entries, information rows and lot movements, and the
// links between the entry note and the transfer note. It runs inside the caller's transaction and
// never commits: any failure leaves a status that is not empty, so that the caller rolls back the
// whole change instead of keeping a half-written note.
#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"
#include "tax/NotaImpostoCTRL.h"

namespace {

using C = TOperacaoCompra;

const QString kClasse = QStringLiteral("TClass_Compra");
const QString kMetodo = QStringLiteral("Atualiza_TiposNFe");

void registra(const QString& texto) {
    AddLogFile(QStringLiteral("Atualiza_TiposNFe - ") + texto, kClasse, kMetodo);
}

bool compativel(C tipo) {
    return tipo == C::CompraPorTransf || tipo == C::PreCompraPorTransf || tipo == C::PreCompraPorTransfNFe;
}

QString nomeCompra(C tipo) {
    return QString::number(TClass_Compra::Get_NumTipo(tipo)) + QLatin1Char('-') +
           TClass_Compra::Get_NomeTipo(tipo);
}

void executa(int canal, const QString& sql) {
    Envia_SQL(sql);
    MapaLinha::Valores(canal).add(SQL_SEM_PARAMETROS, QString());
    Exec_SQL(canal, EXEC_EXECUTAR);
}

// The foreign-key switch, on this connection and queued for the replicas.
void chaveEstrangeira(int canal, bool ligada) {
    const QString sql = QStringLiteral("set foreign_key_checks=%1").arg(ligada ? 1 : 0);
    executa(canal, sql);
    Envia_SQL(QStringLiteral("insert into replic.querygerada values (0, :fg, :query, now(), 1, 'N')"));
    MapaLinha::Valores valores(canal);
    valores.texto(ParametrosHost::Texto(ParametroHost::FilialFisica));
    valores.texto(sql);
    Exec_SQL(canal, EXEC_EXECUTAR);
}

// Every entry the old item carried, under the new key. The Simples credit is left to the tax
// posting, which writes it from the tax record.
std::unique_ptr<TNI_NotaImposto_Item> comNovaChave(const TNI_NotaImposto_Item& antigo,
                                                   const TNI_ChaveItem& chave) {
    std::unique_ptr<TNI_NotaImposto_Item> novo = antigo.Clone();
    novo->CreditoICMSSN.reset();
    novo->ParaCadaSlot([&chave](auto& slot) {
        if (!slot) return;
        if constexpr (std::is_same_v<std::decay_t<decltype(slot->Chave)>, TNI_ChaveItemAjuste>)
            slot->Chave.SetChaveItemToAjuste(&chave, slot->Chave.Get_Operador());
        else
            slot->Chave = chave;
    });
    return novo;
}

}  // namespace

void TClass_Compra::Atualiza_TiposNFe(TReg_ChaveCompra chave, const TReg_ChaveTransf& chaveTransf,
                                      TOperacaoCompra antigo, TOperacaoCompra novo, QString& status) {
    status = Status::kErroDefault;
    const int aux = Get_TabelaAux();
    bool chaveDesligada = false;
    try {
        registra(QStringLiteral("Inicio"));
        registra(QStringLiteral("Tipo transf=%1-%2 compra=%3")
                     .arg(TClass_Transferencia::Get_NumTipo(chaveTransf.Tipo))
                     .arg(TClass_Transferencia::Get_NomeTipo(chaveTransf.Tipo), nomeCompra(chave.Tipo)));
        registra(QStringLiteral("Tipo anterior=%1 novo=%2").arg(nomeCompra(antigo), nomeCompra(novo)));
        if (!compativel(antigo) || !compativel(novo)) {
            registra(QStringLiteral("Tipo incompatível"));
            status = QStringLiteral(
                "A solicitação de atualização de tipo de nota não foi possível pois os tipos são "
                "incompativeis.");
            return;
        }
        registra(QStringLiteral("foreign_key_checks=0"));
        chaveDesligada = true;
        chaveEstrangeira(aux, false);
        chave.Tipo = antigo;
        Reescreve_TipoNFe(chave, chaveTransf, novo, status);
    } catch (const std::exception& e) {
        const QString msg = dynamic_cast<const Exception*>(&e) ? static_cast<const Exception&>(e).Message()
                                                               : QString::fromUtf8(e.what());
        registra(QStringLiteral("Exception: ") + msg);
        Mostra_Erro(QStringLiteral("Class_Compra"), msg, kMetodo, e);
        // Whatever was done so far must not pass for a finished change.
        status = QStringLiteral("Atualiza_TiposNFe: ") + msg;
    }
    registra(QStringLiteral("Finally.1: ") + status);
    if (chaveDesligada) {
        try {
            chaveEstrangeira(aux, true);
        } catch (const std::exception& e) {
            registra(QStringLiteral("Exception: ") + QString::fromUtf8(e.what()));
            if (status.isEmpty())
                status = QStringLiteral("Atualiza_TiposNFe: ") + QString::fromUtf8(e.what());
        }
    }
    registra(QStringLiteral("Finally.2"));
}

namespace {

// The steps of one type change, on the working objects of the call. Each step answers "" or the
// text that stops the change.
class TrocaTipo {
public:
    TrocaTipo(TClass_Compra& compra, const TReg_ChaveCompra& chave, const TReg_ChaveTransf& chaveTransf,
              C novo)
        : compra_(compra),
          aux_(compra.Get_TabelaAux()),
          chave_(chave),
          chaveTransf_(chaveTransf),
          antigo_(chave.Tipo),
          novo_(novo),
          tipoAntigo_(TClass_Compra::Get_NumTipo(chave.Tipo)),
          tipoNovo_(TClass_Compra::Get_NumTipo(novo)),
          serie_(TClass_Compra::Formata_Serie(chave.Tipo, chave.Serie)),
          leitura_(aux_),
          transferencia_(aux_),
          impostos_(static_cast<std::uint8_t>(aux_)) {
        chave_.Serie = serie_;
    }

    QString Executa() {
        QString st;
        for (auto passo : {&TrocaTipo::le, &TrocaTipo::ligaNotas, &TrocaTipo::apaga, &TrocaTipo::capa,
                           &TrocaTipo::itens, &TrocaTipo::tributos, &TrocaTipo::lotes}) {
            st = (this->*passo)();
            if (!st.isEmpty()) return st;
            chaveEstrangeira(aux_, false);
        }
        registra(QStringLiteral("Fim"));
        return st;
    }

private:
    // The note is read before anything changes: its older information rows still hold what the
    // header lacks.
    QString le() {
        QString st;
        registra(QStringLiteral("Compra.Consultar"));
        leitura_.Consultar(chave_, true, false, st);
        if (!st.isEmpty()) registra(QStringLiteral("Compra.Consultar: ") + st);
        if (st == Status::kEof)
            return QStringLiteral("Falha ao consultar a nota: %1 Tipo: %2").arg(chave_.Nota).arg(tipoAntigo_);
        if (!st.isEmpty()) return st;
        capa_ = leitura_.Get_RegistroCapa();
        registra(QStringLiteral("Compra.Carregar_Lista_ItensNF"));
        leitura_.Carregar_Lista_ItensNF(chave_, false, false, QString(), false, st);
        if (!st.isEmpty()) return st;
        registra(QStringLiteral("Compra.Carregar_Lista_InfoTributosNF"));
        leitura_.Carregar_Lista_InfoTributoNF(chave_, false, st);
        return st;
    }

    // The information rows of both notes, each holding the other's key under the new type.
    QString ligaNotas() {
        QString st;
        registra(QStringLiteral("Transferencia.Excluir_Info_TRNINF_ByNota"));
        transferencia_.Excluir_Info_TRNINF_ByNota(chaveTransf_, st);
        if (!st.isEmpty()) return st;
        registra(QStringLiteral("Compra.Excluir_Info_TRNINF_ByNota - data recebimento"));
        QString recebimento;
        compra_.Consultar_Info_CPRINF1(
            {chave_.FG, antigo_, chave_.Nota, chave_.Fornecedor, serie_, 10, QString()}, recebimento, st);
        if (st != Status::kEof && !st.isEmpty()) return st;
        compra_.Excluir_Info_CPRINF_ByNota(chave_, 0, st, true);
        if (!st.isEmpty()) return st;

        TReg_ChaveCompra chaveNova = chave_;
        chaveNova.Tipo = novo_;
        const QString ligacao = TClass_Compra::Get_ChaveNota(chaveNova, false);
        registra(QStringLiteral("Transferencia.Lancar_Info_TRNINF1 - str_info: ") + ligacao);
        transferencia_.Lancar_Info_TRNINF1(
            {chaveTransf_.FG, chaveTransf_.Tipo, chaveTransf_.Nota, 0, chaveTransf_.Serie, ligacao}, st);
        if (!st.isEmpty()) return st;
        const QString chaveTransf = TClass_Transferencia::Get_ChaveNota(chaveTransf_);
        registra(QStringLiteral("Compra.Lancar_Info_CPRINF1 - str_info: ") + chaveTransf);
        compra_.Lancar_Info_CPRINF1(
            {chave_.FG, novo_, chave_.Nota, chave_.Fornecedor, serie_, 0, chaveTransf}, st);
        if (st.isEmpty() && !recebimento.isEmpty())
            compra_.Lancar_Info_CPRINF1(
                {chave_.FG, novo_, chave_.Nota, chave_.Fornecedor, serie_, 10, recebimento}, st);
        return st;
    }

    // The rows keyed by the type, under both codes; the item information follows the note (its
    // kind-3 rows are written again with the taxes).
    QString apaga() {
        registra(QStringLiteral("Apaga estlct#c"));
        for (const char* tabela :
             {"estlct6c", "estlct4c", "estlct3c", "estlct2c", "estlct1c", "estfracaolct"}) {
            Envia_SQL(
                QStringLiteral("delete from %1 where lct_fg = :fg and lct_tipo in (%2, %3) and lct_nota = "
                               ":nota and lct_serie = :serie and lct_cod_forn = :forn")
                    .arg(QLatin1String(tabela))
                    .arg(tipoAntigo_)
                    .arg(tipoNovo_));
            MapaLinha::Valores valores(aux_);
            ligaNota(valores);
            Exec_SQL(aux_, EXEC_EXECUTAR);
        }
        for (const char* tabela : {"cprinf2", "cprinf2aux"}) {
            Envia_SQL(
                QStringLiteral("update %1 set cpr_tipo = :novo where cpr_tipo = :antigo and cpr_fg = :fg and "
                               "cpr_nota = :nota and cpr_serie = :serie and cpr_cod_forn = :forn")
                    .arg(QLatin1String(tabela)));
            MapaLinha::Valores valores(aux_);
            valores.inteiro(tipoNovo_);
            valores.inteiro(tipoAntigo_);
            ligaNota(valores);
            Exec_SQL(aux_, EXEC_EXECUTAR);
        }
        return QString();
    }

    // Branch, number, series and supplier of the note on the second channel.
    void ligaNota(MapaLinha::Valores& valores) const {
        valores.inteiro(chave_.FG);
        valores.inteiro(chave_.Nota);
        valores.texto(serie_);
        valores.inteiro(chave_.Fornecedor);
    }

    // Read back, the header holds the sums its posting makes: they are taken apart again so that
    // the rewrite stores the same values.
    QString capa() {
        registra(QStringLiteral("Compra.Lancar_CapaNota_Fiscal"));
        capa_.Tipo = novo_;
        capa_.ValorICMS -= capa_.FCPTotal;
        capa_.ValorICMSRetido -= capa_.FCPSTTotal;
        QString st;
        compra_.Lancar_CapaNota_Fiscal(capa_, false, st, false);
        return st;
    }

    QString itens() {
        registra(QStringLiteral("NotaImpostoCTRL.Inicio"));
        registra(QStringLiteral("Compra itens.count=%1").arg(leitura_.Get_QtdeItensNF()));
        TNI_ChaveItem velha;
        velha.lct_fg = static_cast<std::int16_t>(chave_.FG);
        velha.lct_base_oper = 1;
        velha.lct_tipo = static_cast<std::int16_t>(tipoAntigo_);
        velha.lct_nota = chave_.Nota;
        velha.lct_serie = serie_;
        velha.lct_codigo_participante = chave_.Fornecedor;
        TNI_ChaveItem nova = velha;
        nova.lct_tipo = static_cast<std::int16_t>(tipoNovo_);
        QString st;
        for (int i = 0; i < leitura_.Get_QtdeItensNF(); ++i) {
            TReg_ESTLCT2c item;
            leitura_.Get_Lista_Itens_Nota(i, item, st);
            velha.lct_seq = nova.lct_seq = item.Sequencia;
            const std::shared_ptr<TNI_NotaImposto_Item> antigo = impostos_.get_NotaImpostoItem(velha);
            compra_.Lancar_ItensNota_Fiscal(capa_, item, st);
            if (!st.isEmpty()) return st;
            std::unique_ptr<TNI_NotaImposto_Item> novoItem = comNovaChave(*antigo, nova);
            impostos_.Delete_NotaImpostoItem(velha);
            impostos_.Delete_NotaImpostoItem(nova);
            impostos_.InsertUpdate_NotaImpostoItem(*novoItem);
        }
        registra(QStringLiteral("NotaImpostoCTRL.Fim"));
        return st;
    }

    QString tributos() {
        registra(QStringLiteral("Compra tributo.count=%1").arg(leitura_.Get_QtdeInfoTributo()));
        QString st;
        for (int i = 0; i < leitura_.Get_QtdeInfoTributo(); ++i) {
            TReg_ESTLCT3c tributo;
            leitura_.Get_InfoTributo(i, tributo, st);
            // The Simples credit and the item information keyed by the tax record move with the note.
            tributo.Tipo = novo_;
            tributo.Serie = serie_;
            compra_.Lancar_InfoTributoNota_Fiscal(capa_, tributo, st);
            if (!st.isEmpty()) return st;
        }
        return st;
    }

    QString lotes() {
        registra(QStringLiteral("update lotmov"));
        const int c = compra_.Canal();
        Envia_SQL(QStringLiteral(
            "update lotmov set mov_tipo = :tipo where mov_fg = :fg and mov_base_oper = :oper and "
            "mov_nota = :nota and mov_tipo = :tipo2 and mov_cod_forn = :forn and mov_serie = :serie"));
        MapaLinha::Valores valores(c);
        valores.inteiro(tipoNovo_);
        valores.inteiro(chave_.FG);
        valores.add(SQL_INTEIRO, QStringLiteral("1"));
        valores.inteiro(chave_.Nota);
        valores.inteiro(tipoAntigo_);
        valores.inteiro(chave_.Fornecedor);
        valores.texto(serie_);
        Exec_SQL(c, EXEC_EXECUTAR);
        return QString();
    }

    TClass_Compra& compra_;
    const int aux_;
    TReg_ChaveCompra chave_;
    const TReg_ChaveTransf chaveTransf_;
    const C antigo_, novo_;
    const int tipoAntigo_, tipoNovo_;
    const QString serie_;
    TClass_Compra leitura_;
    TClass_Transferencia transferencia_;
    TNotaImpostoCTRL impostos_;
    TReg_ESTLCT1c capa_;
};

}  // namespace

void TClass_Compra::Reescreve_TipoNFe(const TReg_ChaveCompra& chave, const TReg_ChaveTransf& chaveTransf,
                                      TOperacaoCompra novo, QString& status) {
    status = TrocaTipo(*this, chave, chaveTransf, novo).Executa();
}
