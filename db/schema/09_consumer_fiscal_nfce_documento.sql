-- What the NFC-e document reads besides the sale and the NFC-e record: the states' IBGE codes, the
-- branch's contingency periods, the municipal service activities, card brands and card
-- transactions, e-commerce orders and the freight of linked requisitions. Tables that other
-- subsystems may also declare are created only when missing.

create table if not exists caduf (
  uf_sigla char(2) not null,
  uf_nome varchar(40) not null default '',
  uf_codigo_ibge int not null default 0,
  primary key (uf_sigla)
) engine=InnoDB default charset=latin1;

-- A contingency period of a branch: open while nfce_data_hora_saida is null.
-- Every note asks for the period open at its time (entered before it, left after it or not yet):
-- by the exit the server reads the open and the recently closed periods only; by the entry it
-- would read the branch's whole history, which grows with every period.
create table if not exists nfcecontingencia (
  nfce_id int not null auto_increment,
  nfce_fg int not null,
  nfce_data_hora_entrada datetime not null,
  nfce_data_hora_saida datetime null,
  nfce_justificativa varchar(255) not null default '',
  primary key (nfce_id),
  key nfcecontingencia_fg (nfce_fg, nfce_data_hora_entrada),
  key nfcecontingencia_saida (nfce_fg, nfce_data_hora_saida)
) engine=InnoDB default charset=latin1;

create table if not exists parativiss (
  ativiss_seq int not null,
  ativiss_codigo varchar(20) null,
  primary key (ativiss_seq)
) engine=InnoDB default charset=latin1;

-- Card brands of a branch and the card transactions of its sales.
create table if not exists carcad (
  cad_fg int not null,
  cad_codigo int not null,
  cad_descricao varchar(60) not null default '',
  cad_cnpj_operadora varchar(14) not null default '',
  primary key (cad_fg, cad_codigo)
) engine=InnoDB default charset=latin1;

create table if not exists carcar (
  car_fg int not null,
  car_seq int not null,
  car_nsu varchar(40) not null default '',
  primary key (car_fg, car_seq)
) engine=InnoDB default charset=latin1;

create table if not exists carcar1 (
  car_fg int not null,
  car_seq int not null,
  car_tef_venda int not null default 0,
  car_num_autorizacao varchar(40) null,
  primary key (car_fg, car_seq)
) engine=InnoDB default charset=latin1;

-- E-commerce orders of a note and their fulfilment.
create table if not exists lsteped2 (
  eped_fg int not null,
  eped_nota int not null,
  eped_tipo int not null,
  eped_serie varchar(10) not null,
  eped_tipo_ecommerce int not null default 0,
  eped_order_id varchar(60) not null default '',
  primary key (eped_fg, eped_nota, eped_tipo, eped_serie)
) engine=InnoDB default charset=latin1;

create table if not exists io_full_order_fulfillment (
  order_id varchar(60) not null,
  fg int not null,
  seller_broker_store_id varchar(60) null,
  primary key (order_id, fg)
) engine=InnoDB default charset=latin1;

-- The freight of a requisition and the notes linked to requisitions.
create table if not exists requisicao_transplct1 (
  lct_fg int not null,
  lct_nota bigint not null,
  lct_serie int not null,
  lct_preco_frete decimal(15,4) not null default 0,
  primary key (lct_fg, lct_nota, lct_serie)
) engine=InnoDB default charset=latin1;

create table if not exists requisicao_vinculo_estlct1v (
  lct_fg int not null,
  lct_tipo int not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  req_fg int not null,
  req_numero bigint not null,
  req_serie int not null,
  req_status int not null default 0,
  primary key (lct_fg, lct_tipo, lct_nota, lct_serie, req_fg, req_numero, req_serie)
) engine=InnoDB default charset=latin1;

-- The card data of a sale's payment and the service nature of a product.
alter table estlct5v
  add column if not exists lct_cod_bandeira int not null default 0,
  add column if not exists lct_cnpj_rede_tef varchar(14) not null default '',
  add column if not exists lct_operacao_bandeira int not null default 0,
  add column if not exists lct_operadora_bandeira int not null default 0,
  add column if not exists lct_seq_lcto_cartao int not null default 0;

alter table estcad2 add column if not exists cad_natureza_operacao int not null default 0;
