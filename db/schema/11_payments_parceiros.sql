-- Pending partial cancellations of a sale's card transaction at the card administrator, one per
-- cancellation made; removed once the return that made it is committed.
create table lctrnpendence (
  lc_id int not null auto_increment,
  lc_lct_fg int not null,
  lc_lct_tipo int not null,
  lc_lct_nota bigint not null,
  lc_lct_serie varchar(10) not null default '--',
  lc_oper int not null,
  lc_trans_adm varchar(255) not null default '',
  lc_trans_id varchar(20) not null default '',
  lc_trans_cartao varchar(60) not null default '',
  lc_lct_terminal varchar(60) not null default '',
  lc_lct_datetime datetime null,
  primary key (lc_id),
  key lctrnpendence_venda (lc_lct_fg, lc_lct_tipo, lc_lct_nota, lc_lct_serie, lc_oper)
) engine=InnoDB default charset=latin1;

-- How a branch talks to the Orizon benefit programme: orz_tipo 1 through its web service.
create table orizon_comunicacao (
  orz_fg int not null,
  orz_tipo varchar(10) not null default '0',
  primary key (orz_fg)
) engine=InnoDB default charset=latin1;

-- What a partner has already done for a sale (a loyalty reversal, a payroll-credit cancellation),
-- written on the module's separate connection the moment the partner confirms it and removed once
-- the posting that asked for it is committed: a posting rolled back and run again finds the row
-- and does not ask the partner a second time.
create table parceirosdiario (
  pd_parceiro varchar(20) not null,
  pd_fg int not null,
  pd_tipo int not null,
  pd_nota bigint not null,
  pd_serie varchar(10) not null,
  pd_operacao int not null,
  pd_status int not null default 0,
  pd_terminal varchar(60) not null default '',
  pd_datahora datetime not null,
  primary key (pd_parceiro, pd_fg, pd_tipo, pd_nota, pd_serie, pd_operacao)
) engine=InnoDB default charset=latin1;
