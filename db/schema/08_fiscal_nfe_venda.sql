-- The payment technology of a branch: its wallet brands and the movements of their transactions,
-- read by the sale-side NF-e to name the payment kind and the wallet's CNPJ.
create table if not exists qrvexo_wallets (
  qrvexo_filial int not null,
  qrvexo_bandeira int not null,
  qrvexo_nome varchar(60) not null default '',
  primary key (qrvexo_filial, qrvexo_bandeira)
) engine=InnoDB default charset=latin1;

create table if not exists qrvexo_movimentacoes (
  qrvexo_filial int not null,
  qrvexo_id_transacao varchar(40) not null,
  qrvexo_operacao varchar(20) not null default '',
  qrvexo_wallet_cnpj varchar(14) not null default '',
  primary key (qrvexo_filial, qrvexo_id_transacao)
) engine=InnoDB default charset=latin1;
